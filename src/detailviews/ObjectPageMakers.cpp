/*
 * Turns an object's kind into the page that shows it. A static table keyed by the kind string
 * makes the detailed pages, while short pages come from a lookup by kind letter. Either way the
 * page is given its object before it is returned, and the answer is null, with a log line, when
 * there is no page to give. The last function registers both makers as callbacks, so pages asked
 * for through them depend on it having run.
 */
#include "detailviews/ObjectPageMakers.h"

#include <functional>
#include <map>

#include "browser/ObjectDetailPage.h"
#include "browser/ObjectShortView.h"
#include "detailviews/ShortPagesByKind.h"
#include "detailviews/SkyObjectDetailedViews.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "platform/foundation/Log.h"

namespace velmora {

namespace {

// Each instantiation is a plain function, so its address fits the table's KindMaker pointer.
template <typename Page>
std::shared_ptr<KindDetailedView> make() {
  return std::make_shared<Page>();
}

using KindMaker = std::shared_ptr<KindDetailedView> (*)();

const std::map<std::string, KindMaker>& detailedMakers() {
  // Built at the first call and kept. Keys match whole and by case: "D" and "Dbrg" are separate
  // entries, and "d" finds nothing.
  static const std::map<std::string, KindMaker> makers = {
      {"S", &make<StarDetailedView>},
      {"D", &make<DeepSkyDetailedView>},
      {"P", &make<PlanetDetailedView>},
      {"C", &make<ConstellationDetailedView>},
      {"W", &make<SimbadDetailedView>},
      {"Sat", &make<SatelliteDetailedView>},
      {"K", &make<CometDetailedView>},
      {"A", &make<AsteroidDetailedView>},
      {"Met", &make<MeteorsDetailedView>},
      {"Dbrg", &make<BrightNebulaDetailedView>},
      {"Ddrk", &make<DarkNebulaDetailedView>},
      {"Dgcl", &make<GalaxyClustersDetailedView>},
      {"MoonEl", &make<MoonElementDetailedView>},
  };
  return makers;
}

}  // namespace

std::shared_ptr<CatalogsMenuContent> detailedViewForKind(const std::string& kind, std::uint32_t index) {
  const auto found = detailedMakers().find(kind);
  if (found == detailedMakers().end()) {
    logLine("%s", ("No object page for kind <" + kind + ">").c_str());
    return nullptr;
  }
  std::shared_ptr<KindDetailedView> page = found->second();
  // Comes before hasContent, whose answer concerns the index set here.
  page->setObjectIndex(index);
  // A catalogue gives nothing for an index it does not hold: an empty page would open.
  if (!page->hasContent()) {
    logLine("%s", ("No object page for kind <" + kind + "> index " + std::to_string(index) +
                   ": the catalogue has no such object")
                      .c_str());
    return nullptr;
  }
  return page;
}

std::shared_ptr<CatalogsMenuContent> shortViewForKind(char kind, const Value& object) {
  std::shared_ptr<ObjectShortView> page = objectShortViewForKindLetter(kind);
  if (!page) {
    logLine("%s", (std::string("Warning cannot create ObjectShortView for kind <") + kind + ">").c_str());
    return nullptr;
  }
  page->setObject(object);
  return page;
}

void installObjectPageMakers() {
  setObjectDetailPageMaker(&detailedViewForKind);
  setObjectShortViewMaker(&shortViewForKind);
}

}  // namespace velmora
