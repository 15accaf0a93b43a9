#pragma once
// The two database layouts of the hit store, written out as data.
//
//   current model (file "analytics-v3.sql", schema version 3): AnalyticsHit {timestamp, parameters}
//   old model     (file "analytics-v2.sql", schema version 2): AnalyticsProperty {name, string,
//                 number, analyticsVersion}, AnalyticsHit {timestamp, parametersData, dispatchUrl,
//                 analyticsVersion}
//   AnalyticsModel::schemaStatements()   the SQL that creates a layout in an empty file
//
// Every entity is one table named as the entity with an "id" column (the object
// identifier, never reused) and one column per attribute; indexed attributes get an index.
#include <string>
#include <vector>

namespace velmora {

// Attribute types, numbered as the object-graph store numbers them.
enum AnalyticsAttributeType : int {
  kAnalyticsAttributeInteger64 = 300,
  kAnalyticsAttributeString = 700,
  kAnalyticsAttributeDate = 900,  // stored as seconds since 1970 (UTC), a real
  kAnalyticsAttributeBinaryData = 1000,
  kAnalyticsAttributeTransformable = 1800,  // stored as JSON text
};

struct AnalyticsAttributeDescription {
  std::string name;
  int attributeType = 0;
  bool indexed = false;
  bool optional = true;
  std::string attributeValueClassName;  // transformable attributes only
  bool operator==(const AnalyticsAttributeDescription&) const = default;
};

struct AnalyticsEntityDescription {
  std::string name;
  std::vector<AnalyticsAttributeDescription> properties;
  bool operator==(const AnalyticsEntityDescription&) const = default;
};

struct AnalyticsModelDescription {
  std::vector<AnalyticsEntityDescription> entities;
  bool operator==(const AnalyticsModelDescription&) const = default;
};

// A layout ready to be stored: the description and its schema version.
struct AnalyticsModel {
  int version = 0;
  AnalyticsModelDescription description;

  const AnalyticsEntityDescription* entity(const std::string& name) const;
  std::vector<std::string> schemaStatements() const;
  // The SQL column type of an attribute type.
  static const char* columnType(int attributeType);
};

class AnalyticsCoreDataUtil {
 public:
  AnalyticsCoreDataUtil() = delete;

  static constexpr int kCurrentSchemaVersion = 3;
  static constexpr int kOldSchemaVersion = 2;

  static AnalyticsModel model();
  static AnalyticsModel oldModel();
  static AnalyticsModelDescription modelDescription();
  static AnalyticsModelDescription oldModelDescription();
  static AnalyticsModel modelWithDescription(const AnalyticsModelDescription& description, int version);
  static AnalyticsEntityDescription entityWithDescription(const AnalyticsEntityDescription& description);
};

}  // namespace velmora
