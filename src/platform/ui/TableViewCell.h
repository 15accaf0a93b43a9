#pragma once
// A row of a table view: a content view for the row's own subviews, an optional label and
// image laid out by the cell's style, selection and highlight looks, reuse by identifier,
// and the delete button of swipe-to-delete.
//
// Contents
//   TableViewCellStyle            Default (image and one label), Subtitle (a second label
//                                 under the first), Value1 (a second label at the right)
//   TableViewCellSelectionStyle   None, Default (grey), Blue
//   TableViewCell
//     identity        reuseIdentifier; prepareForReuse (called by the table before it hands
//                     a reused cell out again: no longer selected nor highlighted, no delete
//                     button; subclasses reset their own state and call it)
//     content         contentView: the parent of the row's subviews, laid out to the cell's
//                     bounds (slid left while the delete button shows); textLabel,
//                     detailTextLabel and imageView, made on first use
//     looks           backgroundView; selectedBackgroundView (shown while selected or
//                     highlighted unless the selection style is None)
//     state           setSelected / setHighlighted (virtual; passed on to the labels and image
//                     views in the content view)
//     delete button   the button the table shows after a swipe (kDeleteButtonWidth wide)
//     separator       the line the table asks for at the bottom of the row
//
// Cells belong to the main thread. A cell is handed out by its table to one row at a time.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace velmora::ui {

enum class TableViewCellStyle { Default = 0, Value1 = 1, Subtitle = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Default = 3 };

class TableViewCell : public View {
 public:
  static constexpr double kDeleteButtonWidth = 82;  // points
  static constexpr double kSeparatorInset = 15;     // points from the left
  static constexpr double kLabelMargin = 15;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  TableViewCellStyle style() const { return style_; }
  virtual void prepareForReuse();

  // --- content -------------------------------------------------------------------------
  View& contentView() const { return *contentView_; }
  Label& textLabel();
  Label& detailTextLabel();
  ImageView& imageView();

  // --- looks ---------------------------------------------------------------------------
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& selectedBackgroundView();  // a grey one unless set
  void setSelectedBackgroundView(std::shared_ptr<View> view);
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style);

  // --- state ---------------------------------------------------------------------------
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);

  // --- delete button (driven by the table) --------------------------------------------
  bool showsDeleteConfirmation() const { return deleteButton_ != nullptr; }
  // Shows the button with `title`, sliding the content left (animated over 0.25 s).
  Button& showDeleteConfirmation(const std::string& title, bool animated);
  void hideDeleteConfirmation(bool animated);
  Button* deleteConfirmationButton() const { return deleteButton_.get(); }
  // Slides the content by `offset` points (negative: left) while a swipe follows the finger.
  void setSwipeOffset(double offset);
  double swipeOffset() const { return swipeOffset_; }

  // --- separator (driven by the table) ------------------------------------------------
  void setSeparator(std::optional<Color> color);

  void layoutSubviews() override;

 protected:
  void renderOverlay(graphics::Context& context) override;

 private:
  void updateLooks();
  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_, backgroundView_, selectedBackgroundView_;
  std::shared_ptr<Label> textLabel_, detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Button> deleteButton_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  bool selected_ = false, highlighted_ = false;
  double swipeOffset_ = 0;
  std::optional<Color> separator_;
};

}  // namespace velmora::ui
