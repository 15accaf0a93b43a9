#pragma once
// Spinning wheels of rows (components side by side), each settling on one row.
//
// Contents
//   PickerViewDataSource   number of components, rows of a component
//   PickerViewDelegate     component width, row height, a row's title (plain or attributed),
//                          didShowRow as each row passes the middle of a wheel the user turns,
//                          didSelectRow once that wheel has settled on a new row
//   PickerView             selectRow (animated or at once; reports nothing), selectedRow,
//                          reloadComponent / reloadAllComponents, selection indicator
//
// Titles are asked for on demand, only for the rows in sight, so a wheel of 32,767 rows
// costs no more than one of ten: no view or table exists per row. A drag turns the wheel
// under the finger; on release it coasts with the finger's speed, slowing down, and comes
// to rest exactly on a row (the row nearest to where the coasting would stop); a tap on
// a row above or below the middle turns the wheel to it. The mouse wheel over a wheel turns
// it a row a notch (the delegate hears the row it settles on). A row asked for beyond a wheel's
// count selects its last row (before the first: the first).
//
// Main thread only. The data source and delegate are not owned: clear them before they go.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Text.h"
#include "platform/ui/View.h"

namespace velmora::ui {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponents(PickerView&) = 0;
  virtual int numberOfRows(PickerView&, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  // <= 0: the components share the picker's width.
  virtual double widthForComponent(PickerView&, int /*component*/) { return 0; }
  // <= 0: the default row height.
  virtual double rowHeightForComponent(PickerView&, int /*component*/) { return 0; }
  virtual std::string titleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
  // Taken before the plain title when given; runs without a font or colour take the picker's.
  virtual std::optional<graphics::AttributedString> attributedTitleForRow(PickerView&, int /*row*/, int /*component*/) {
    return std::nullopt;
  }
  virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
  // While a wheel the user turns moves (dragged or coasting), another row came to its
  // middle; didSelectRow still follows once the wheel rests.
  virtual void didShowRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
 public:
  static constexpr double kDefaultRowHeight = 32;
  static constexpr double kComponentSpacing = 5;  // points between two wheels
  static constexpr double kFrameInterval = 1.0 / 60;
  static constexpr double kDecelerationRate = 0.998;  // of the coasting speed per millisecond
  static constexpr double kSelectDuration = 0.3;      // an animated selection from code or a tap

  explicit PickerView(Rect frame = {});
  ~PickerView() override;

  PickerViewDataSource* dataSource() const { return dataSource_; }
  void setDataSource(PickerViewDataSource* dataSource);
  PickerViewDelegate* delegate() const { return delegate_; }
  void setDelegate(PickerViewDelegate* delegate);
  bool showsSelectionIndicator() const { return indicator_; }
  void setShowsSelectionIndicator(bool on);
  const graphics::Font& font() const { return font_; }  // of the plain titles
  void setFont(const graphics::Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color c);

  int numberOfComponents() const { return int(wheels_.size()); }
  int numberOfRowsInComponent(int component) const;
  double rowHeightForComponent(int component) const;
  // The row a wheel rests on (or is coming to rest on); -1 for an unknown component or an empty wheel.
  int selectedRowInComponent(int component) const;
  // Turns the wheel to `row` (clamped into the wheel), over kSelectDuration when animated.
  // The delegate hears nothing of it.
  void selectRow(int row, int component, bool animated);
  // Reads the component's row count again (the selection is kept within it) and redraws.
  void reloadComponent(int component);
  void reloadAllComponents();

  // Where a component's wheel lies (bounds coordinates).
  Rect rectForComponent(int component) const;
  // The row shown in the middle of a wheel now (its position rounded), -1 when none.
  int rowShownInComponent(int component) const;
  // Whether a wheel is moving (dragged, coasting or settling).
  bool isMoving(int component) const;

  // Advances the moving wheels to `now` (monotonic seconds): the frame timer calls it;
  // benchmarks may too.
  void step(double now);

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  bool scrollWheel(const WheelInput& wheel) override;
  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const Rect& rect) override;

 private:
  struct Wheel {
    int rows = 0;
    double position = 0;  // the row in the middle, fractional while moving
    int selected = 0;     // the row reported or set last
    enum class Motion { Still, Dragged, Moving } motion = Motion::Still;
    // Moving: position(t) = target + (start - target) * e^(-k (t - t0)), k from the rate or the duration.
    double start = 0, target = 0, t0 = 0, k = 0;
    bool byUser = false;  // the motion came from a touch: report its row when it settles
    int shown = -1;       // the row in the middle last told to the delegate during that motion
  };
  struct Drag {
    int component = -1;
    double startY = 0, startPosition = 0, lastY = 0, lastT = 0, velocity = 0;  // velocity: points/s
    bool moved = false;
  };
  void reload(int component);
  int componentAt(Point p) const;
  double clampedPosition(const Wheel& w, double p) const;
  void moveTo(int component, double target, double k, bool byUser, double now);
  void startTimer();
  // The row now in the middle of a wheel the user turns, when another than last told.
  std::optional<int> newlyShownRow(int component);
  graphics::AttributedString titleFor(int row, int component);
  PickerViewDataSource* dataSource_ = nullptr;
  PickerViewDelegate* delegate_ = nullptr;
  std::vector<Wheel> wheels_;
  Drag drag_;
  double wheelNotches_ = 0;  // a touchpad's fractions of a row not turned yet
  bool indicator_ = true;
  graphics::Font font_ = graphics::Font::systemFont(21);
  Color textColor_ = Color::black();
  std::shared_ptr<Timer> timer_;
};

}  // namespace velmora::ui
