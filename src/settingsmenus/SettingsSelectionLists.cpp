/*
 * Binds option labels to stored settings. The base constructor turns a table into labels, with
 * table_ and options_ sharing one index; a touch-down passes that index to the virtual
 * optionPressed, which flips the label, writes its new state to the store, brings the linked item
 * into line and reports the value. The subject classes supply just a table, except the horizon
 * list: its marks are set from the store's announcements, so a press there writes two settings at
 * most and leaves the marking to its observers.
 */
#include "settingsmenus/SettingsSelectionLists.h"

#include "analytics/Analytics.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "platform/foundation/Localized.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"

namespace velmora {

namespace {

void sendSettingEvent(const char* key, AnalyticsNumber value) {
  // Without a default tracker the event is dropped and the setting stays written.
  if (auto tracker = Analytics::sharedInstance().defaultTracker())
    tracker->send(AnalyticsDictionaryBuilder::createEventWithCategory("ui_action", "button_press", key, value).build());
}

// Type t sits at option t + 1, after "None", so the horizon table needs kHorizonTypes + 1 rows in
// the order of the types.
constexpr int kHorizonTypes = 6;  // flat, Arizona, skyscrapers, countryside, desert, savannah

}  // namespace

SettingsSelectionList::SettingsSelectionList(std::vector<SettingsOption> options, bool requestsColorsRefresh)
    : table_(std::move(options)), requestsColorsRefresh_(requestsColorsRefresh) {
  // Read once for the whole table. The name options carry 1 to 3, so a stored 0 marks none of
  // them.
  const std::int64_t nameType = settingsManager_.integerForKey(kConstellationNameType);
  for (size_t i = 0; i < table_.size(); ++i) {
    auto label = std::make_shared<SelectionListLabel>(localized(table_[i].text));
    addItem(label);
    // The index is captured by value and the call is virtual, so a press reaches the override of a
    // derived list.
    label->addTarget([this, i](ui::Control&) { optionPressed(i); }, ui::kTouchDown);
    // A row with neither a name type nor a key gets no mark here; the horizon list, made of such
    // rows, sets its marks afterwards.
    if (table_[i].nameType >= 0)
      label->setSelected(nameType == table_[i].nameType);
    else if (table_[i].key)
      label->setSelected(settingsManager_.boolForKey(table_[i].key));
    options_.push_back(std::move(label));
  }
}

// Compares with the localisation key of the table, not with the translated text on the label.
SelectionListLabel* SettingsSelectionList::option(const std::string& text) const {
  for (size_t i = 0; i < table_.size(); ++i)
    if (text == table_[i].text) return options_[i].get();
  return nullptr;
}

// Does nothing until the list is linked to an item.
void SettingsSelectionList::selectLinkedLabelIfNeeded() {
  MenuItem* item = linkedMenuItem();
  if (!item) return;
  bool any = false;
  for (const auto& o : options_) any = any || o->isSelected();
  item->setSelected(any);
}

// Answers from the labels, which the constructor filled from the store, and needs no linked item.
bool SettingsSelectionList::anyStoredMark() const {
  for (const auto& o : options_)
    if (o->isSelected()) return true;
  return false;
}

void SettingsSelectionList::optionPressed(size_t index) {
  if (index >= options_.size()) return;
  SelectionListLabel& label = *options_[index];
  const SettingsOption& option = table_[index];
  // The label holds the state being toggled: it flips first, and the value written below is taken
  // from it.
  label.setSelected(!label.isSelected());
  // Tested before the key is used, because name options have a null key.
  if (option.nameType >= 0) {
    // One name style at most: the others go off, and pressing the marked one turns names off.
    for (size_t j = 0; j < table_.size(); ++j)
      if (j != index && table_[j].nameType >= 0) options_[j]->setSelected(false);
    // With "Abbreviations" (3) marked, pressing "UsualConstName" clears it and writes 1; pressing
    // "UsualConstName" again unmarks it and writes 0.
    const int written = label.isSelected() ? option.nameType : 0;
    settingsManager_.setInteger(kConstellationNameType, written);
    selectLinkedLabelIfNeeded();
    sendSettingEvent(kConstellationNameType, written);
    return;
  }
  // A row that gets here must have a key. The write comes before the refresh request, so whoever
  // answers the request reads the new value.
  settingsManager_.setBool(option.key, label.isSelected());
  if (requestsColorsRefresh_) NotificationCenter::defaultCenter().post(kRequestMapColorsRefresh);
  selectLinkedLabelIfNeeded();
  sendSettingEvent(option.key, label.isSelected());
}

GridsSelectionList::GridsSelectionList()
    : SettingsSelectionList(
          {{"Azimutal", "AzimutalGrid"}, {"Equatorial", "EquatorialGrid"}, {"Galactic", "GalacticGrid"}}) {}

TimesSelectionList::TimesSelectionList()
    : SettingsSelectionList({{"Local Date", "LocalTimeDisplay"},
                             {"Local sidereal time", "SiderealTimeDisplay"},
                             {"Julian day", "JulianDateDisplay"}}) {}

StarsSelectionList::StarsSelectionList()
    : SettingsSelectionList(
          {{"Variable stars", "VariableStars"}, {"Double stars", "DoubleStars"}, {"Names", "StarNames"}}) {}

MilkywaySelectionList::MilkywaySelectionList()
    : SettingsSelectionList({{"Plain", "MilkywayPlain"}, {"Dotted", "MilkywayDotted"}}) {}

ZodiacSelectionList::ZodiacSelectionList()
    : SettingsSelectionList({{"Planets", "PlanetsZodiac"}, {"Constellations", "ConstellationsZodiac"}}) {}

// These keys spell "Azimuthal" while the grid and equator keys spell "Azimutal"; a key must match
// the stored setting's name to the letter.
CoordinatesSelectionList::CoordinatesSelectionList()
    : SettingsSelectionList({{"Azimutal", "AzimuthalCoordinates"},
                             {"Equatorial", "EquatorialCoordinates"},
                             {"Galactic", "GalacticCoordinates"}}) {}

EquatorsSelectionList::EquatorsSelectionList()
    : SettingsSelectionList(
          {{"Horizon", "AzimutalEquator"}, {"Celestial", "EquatorialEquator"}, {"Galactic", "GalacticEquator"}}) {}

// The name options give their number in the third field and no key, which sends them down the
// one-at-most path of optionPressed.
ConstellationsSelectionList::ConstellationsSelectionList()
    : SettingsSelectionList({{"Lines", "ConstellationLines"},
                             {"Boundaries", "ConstellationBoundaries"},
                             {"Artwork", "ConstellationArtworks"},
                             {"Abbreviations", nullptr, 3},
                             {"UsualConstName", nullptr, 1},
                             {"IntlConstName", nullptr, 2}}) {}

DeepskySelectionList::DeepskySelectionList()
    : SettingsSelectionList({{"Galaxies", "Galaxies"},
                             {"Open clusters", "OpenClusters"},
                             {"Globular clusters", "GlobularClusters"},
                             {"Nebula", "Nebula"},
                             {"Planetary nebula", "PlanetaryNebula"},
                             {"Galaxy clusters", "GalaxyClusters"},
                             {"Other", "OtherDeepSky"},
                             {"Names", "DeepSkyNames"},
                             {"Sizes", "DeepSkyHalos"}}) {}

TrajectoriesSelectionList::TrajectoriesSelectionList()
    : SettingsSelectionList({{"Planets", "PlanetsTrajectories"},
                             {"Comets", "CometsTrajectories"},
                             {"Asteroids", "AsteroidTrajectories"},
                             {"Satellites", "SatellitesTrajectories"}},
                            true) {}

// --- horizon --------------------------------------------------------------------------------------

// The option keys are left empty: the horizon writes two keys of its own.
HorizonsSelectionList::HorizonsSelectionList()
    : SettingsSelectionList({{"None", nullptr},
                             {"Flat", nullptr},
                             {"Arizona", nullptr},
                             {"Skyscrapers", nullptr},
                             {"Countryside", nullptr},
                             {"Desert", nullptr},
                             {"Savannah", nullptr}}) {
  // Both settings are observed because the marks depend on both: one says whether a silhouette
  // shows, the other which.
  visibility_ = settingsManager_.addObserver(kVisibleOnly, nullptr, [this](const auto&) { visibilityHasChanged(); });
  silhouette_ =
      settingsManager_.addObserver(kHorizonSilhouetteType, nullptr, [this](const auto&) { horizonHasChanged(); });
  // The base constructor found no keys to read, so the first marks are set here.
  horizonHasChanged();
  // Building marks only the options; the menu marks the item itself.
}

void HorizonsSelectionList::visibilityHasChanged() {
  const bool visibleOnly = settingsManager_.boolForKey(kVisibleOnly);
  // The item follows the visibility alone: with a stored type outside the range it is marked
  // although no silhouette option is.
  if (MenuItem* item = linkedMenuItem()) item->setSelected(visibleOnly);
  // The silhouette's mark comes back with the visibility even when its type, unchanged,
  // is not announced again.
  horizonHasChanged();
}

// Rebuilds the marks from the store: all go off first, then one at most comes on, so the result
// doesn't depend on the earlier marks or on which setting changed.
void HorizonsSelectionList::horizonHasChanged() {
  for (auto& o : options_) o->setSelected(false);
  if (!settingsManager_.boolForKey(kVisibleOnly)) {
    options_[0]->setSelected(true);
    return;
  }
  const std::int64_t type = settingsManager_.integerForKey(kHorizonSilhouetteType);
  // The range is checked on the 64-bit value before the cast to an index. Type 2 marks option 3,
  // "Skyscrapers".
  if (type >= 0 && type < kHorizonTypes) options_[static_cast<size_t>(type) + 1]->setSelected(true);
}

// Sets no mark itself and doesn't toggle: pressing the marked silhouette writes the same values
// again.
void HorizonsSelectionList::optionPressed(size_t index) {
  if (index >= options_.size()) return;
  if (index == 0) {
    // The silhouette type stays stored, so turning the visibility on again elsewhere brings its
    // mark back.
    settingsManager_.setBool(kVisibleOnly, false);
    sendSettingEvent(kVisibleOnly, false);
    return;
  }
  // The reverse of the shift in horizonHasChanged: "Desert", option 5, writes type 4.
  const int type = static_cast<int>(index) - 1;
  settingsManager_.setBool(kVisibleOnly, true);
  settingsManager_.setInteger(kHorizonSilhouetteType, type);
  sendSettingEvent(kHorizonSilhouetteType, type);
  sendSettingEvent(kVisibleOnly, true);
}

}  // namespace velmora
