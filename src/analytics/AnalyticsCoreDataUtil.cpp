/*
 * Describes the tables of the hit store as plain data and turns such a description into SQL. A
 * description function lists entities and their attributes, modelWithDescription pairs that list
 * with a schema version, and schemaStatements walks the result to emit the statements. Nothing
 * here touches a database, and each call builds a fresh model.
 */
#include "analytics/AnalyticsCoreDataUtil.h"

namespace velmora {

// The pointer refers into this model's own vector, so it is valid only while the model lives and
// its entities are unchanged. Null means no such entity.
const AnalyticsEntityDescription* AnalyticsModel::entity(const std::string& name) const {
  for (const auto& e : description.entities) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

const char* AnalyticsModel::columnType(int attributeType) {
  switch (attributeType) {
    case kAnalyticsAttributeInteger64: return "INTEGER";
    case kAnalyticsAttributeString: return "TEXT";
    case kAnalyticsAttributeDate: return "REAL";
    case kAnalyticsAttributeBinaryData: return "BLOB";
    case kAnalyticsAttributeTransformable: return "TEXT";
    default: return "BLOB";
  }
}

std::vector<std::string> AnalyticsModel::schemaStatements() const {
  std::vector<std::string> statements;
  for (const auto& e : description.entities) {
    // AUTOINCREMENT keeps SQLite from giving a deleted row's id to a new row, so an id still held
    // by a caller cannot match a later hit.
    std::string sql = "CREATE TABLE \"" + e.name + "\" (id INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& a : e.properties) {
      sql += ", \"" + a.name + "\" " + columnType(a.attributeType);
      if (!a.optional) sql += " NOT NULL";
    }
    sql += ")";
    statements.push_back(sql);
    for (const auto& a : e.properties) {
      if (a.indexed) {
        statements.push_back("CREATE INDEX \"" + e.name + "_" + a.name + "\" ON \"" + e.name + "\" (\"" + a.name +
                             "\")");
      }
    }
  }
  statements.push_back("PRAGMA user_version = " + std::to_string(version));
  return statements;
}

AnalyticsModelDescription AnalyticsCoreDataUtil::modelDescription() {
  // The values follow the field order name, type, indexed, optional, value class, so timestamp is
  // indexed and may be null.
  return {{
      {"AnalyticsHit",
       {
           {"timestamp", kAnalyticsAttributeDate, true, true, ""},
           {"parameters", kAnalyticsAttributeTransformable, false, true, "NSDictionary"},
       }},
  }};
}

// A property row may leave string or number null, since a property uses just one of them; the hit
// columns are all NOT NULL.
AnalyticsModelDescription AnalyticsCoreDataUtil::oldModelDescription() {
  return {{
      {"AnalyticsProperty",
       {
           {"name", kAnalyticsAttributeString, true, false, ""},
           {"string", kAnalyticsAttributeString, false, true, ""},
           {"number", kAnalyticsAttributeInteger64, false, true, ""},
           {"analyticsVersion", kAnalyticsAttributeString, true, false, ""},
       }},
      {"AnalyticsHit",
       {
           {"timestamp", kAnalyticsAttributeDate, true, false, ""},
           {"parametersData", kAnalyticsAttributeBinaryData, false, false, ""},
           {"dispatchUrl", kAnalyticsAttributeString, true, false, ""},
           {"analyticsVersion", kAnalyticsAttributeString, true, false, ""},
       }},
  }};
}

AnalyticsEntityDescription AnalyticsCoreDataUtil::entityWithDescription(const AnalyticsEntityDescription& description) {
  return description;
}

AnalyticsModel AnalyticsCoreDataUtil::modelWithDescription(const AnalyticsModelDescription& description, int version) {
  AnalyticsModel m;
  m.version = version;
  for (const auto& e : description.entities) m.description.entities.push_back(entityWithDescription(e));
  return m;
}

AnalyticsModel AnalyticsCoreDataUtil::model() {
  return modelWithDescription(modelDescription(), kCurrentSchemaVersion);
}

AnalyticsModel AnalyticsCoreDataUtil::oldModel() {
  return modelWithDescription(oldModelDescription(), kOldSchemaVersion);
}

}  // namespace velmora
