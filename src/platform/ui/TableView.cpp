#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"

namespace velmora::ui {

namespace {

constexpr double kPlainSectionHeight = 22;  // header or footer with a title
constexpr double kGroupedHeaderHeight = 35;
constexpr double kGroupedFooterHeight = 10;
constexpr double kSwipeFlickSpeed = 300;  // points per second: a leftward flick shows the button
constexpr double kSwipeStretch = 1.5;     // how far past the button a swipe may pull
constexpr double kRowTapSlop = 10;        // points a selecting finger may move

// The default look of a section title.
std::shared_ptr<View> titleView(const std::string& title, TableViewStyle style) {
  auto v = std::make_shared<View>(Rect{0, 0, 320, kPlainSectionHeight});
  if (style == TableViewStyle::Plain)
    v->setBackgroundColor(Color::white(0.97));
  else
    v->setBackgroundColor(std::nullopt);
  auto label = std::make_shared<Label>(
      Rect{TableViewCell::kLabelMargin, 0, 320 - 2 * TableViewCell::kLabelMargin, kPlainSectionHeight});
  label->setText(title);
  label->setFont(style == TableViewStyle::Plain ? graphics::Font::boldSystemFont(15) : graphics::Font::systemFont(13));
  label->setTextColor(style == TableViewStyle::Plain ? Color::darkGray() : Color::gray());
  label->setBackgroundColor(std::nullopt);
  label->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  v->addSubview(label);
  return v;
}

}  // namespace

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  bool plain = style == TableViewStyle::Plain;
  sectionHeaderHeight_ = plain ? kPlainSectionHeight : kGroupedHeaderHeight;
  sectionFooterHeight_ = plain ? kPlainSectionHeight : kGroupedFooterHeight;
  setBackgroundColor(plain ? Color::whiteColor() : Color::rgba(0.94, 0.94, 0.96));
  setAlwaysBounceVertical(true);
  swipe_ = std::make_shared<PanGestureRecognizer>([](GestureRecognizer& g) {
    if (auto* t = dynamic_cast<TableView*>(g.view())) t->swipeChanged();
  });
  swipe_->maximumNumberOfTouches = 1;
  swipe_->shouldBegin = [](GestureRecognizer& g) {
    auto* t = dynamic_cast<TableView*>(g.view());
    if (!t) return false;
    Point tr = t->swipe_->translationInView(t);
    if (std::abs(tr.x) <= std::abs(tr.y) || tr.x >= 0) return false;
    auto row = t->indexPathForRowAtPoint(t->swipe_->locationInView(t) - tr);
    if (!row || !t->canSwipeRow(*row)) return false;
    t->swipeRow_ = row;
    return true;
  };
  addGestureRecognizer(swipe_);
}

TableView::~TableView() = default;

// --- set-up -------------------------------------------------------------------------------------

void TableView::setDataSource(TableViewDataSource* dataSource) {
  dataSource_ = dataSource;
  geometryLoaded_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
  geometryLoaded_ = false;
  setNeedsLayout();
}

void TableView::setRowHeight(double height) {
  rowHeight_ = askedHeight(height, 0);
  geometryLoaded_ = false;
  setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = askedHeight(height, 0);
  geometryLoaded_ = false;
  setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height) {
  sectionFooterHeight_ = askedHeight(height, 0);
  geometryLoaded_ = false;
  setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewSeparatorStyle style) {
  separatorStyle_ = style;
  setNeedsLayout();
}

void TableView::setSeparatorColor(Color color) {
  separatorColor_ = color;
  setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeader_) tableHeader_->removeFromSuperview();
  tableHeader_ = std::move(view);
  if (tableHeader_) addSubview(tableHeader_);
  geometryLoaded_ = false;
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooter_) tableFooter_->removeFromSuperview();
  tableFooter_ = std::move(view);
  if (tableFooter_) addSubview(tableFooter_);
  geometryLoaded_ = false;
  setNeedsLayout();
}

// --- geometry -------------------------------------------------------------------------------------

double TableView::askedHeight(double answer, double automatic) const {
  if (answer == kAutomaticDimension) answer = automatic;
  return std::isfinite(answer) && answer > 0 ? answer : 0;
}

namespace {

int checkedCount(int n, int max, const char* what) {
  if (n < 0) {
    logLine("TableView: a negative number of %s (%d) counts as none", what, n);
    return 0;
  }
  if (n > max) {
    logLine("TableView: %d %s are more than the %d a table shows", n, what, max);
    return max;
  }
  return n;
}

}  // namespace

// Asks the data source and the delegate for every count and height.
void TableView::loadGeometry(bool keepHeaderViews) {
  geometryLoaded_ = true;
  int n = dataSource_ ? checkedCount(dataSource_->numberOfSectionsInTableView(*this), kMaxSections, "sections") : 0;
  std::vector<Section> old = std::move(sections_);
  sections_.assign(std::size_t(n), Section{});
  bool plain = style_ == TableViewStyle::Plain;
  double y = tableHeader_ ? tableHeader_->frame().height() : 0;
  for (int s = 0; s < n; ++s) {
    Section& sec = sections_[std::size_t(s)];
    if (keepHeaderViews && std::size_t(s) < old.size()) {
      sec.headerView = std::move(old[std::size_t(s)].headerView);
      sec.footerView = std::move(old[std::size_t(s)].footerView);
    }
    int rows = checkedCount(dataSource_->numberOfRowsInSection(*this, s), kMaxRows, "rows");
    double headerAuto = sectionHeaderHeight_, footerAuto = sectionFooterHeight_;
    if (plain) {
      if (dataSource_->titleForHeaderInSection(*this, s).empty()) headerAuto = 0;
      if (dataSource_->titleForFooterInSection(*this, s).empty()) footerAuto = 0;
    }
    sec.header = askedHeight(tableDelegate_ ? tableDelegate_->heightForHeaderInSection(*this, s) : kAutomaticDimension,
                             headerAuto);
    sec.footer = askedHeight(tableDelegate_ ? tableDelegate_->heightForFooterInSection(*this, s) : kAutomaticDimension,
                             footerAuto);
    sec.top = y;
    sec.rowTops.resize(std::size_t(rows) + 1);
    double h = 0;
    sec.rowTops[0] = 0;
    for (int r = 0; r < rows; ++r) {
      double answer = tableDelegate_ ? tableDelegate_->heightForRowAtIndexPath(*this, {s, r}) : kAutomaticDimension;
      h += askedHeight(answer, rowHeight_);
      sec.rowTops[std::size_t(r) + 1] = h;
    }
    y = sec.bottom();
  }
  for (std::size_t s = keepHeaderViews ? std::size_t(n) : 0; s < old.size(); ++s) {
    if (old[s].headerView) old[s].headerView->removeFromSuperview();
    if (old[s].footerView) old[s].footerView->removeFromSuperview();
  }
  if (tableFooter_) y += tableFooter_->frame().height();
  setContentSize({bounds().width(), y});
}

bool TableView::validPath(IndexPath p) const {
  return p.section >= 0 && p.section < int(sections_.size()) && p.row >= 0 &&
         p.row < int(sections_[std::size_t(p.section)].rowTops.size()) - 1;
}

int TableView::numberOfRowsInSection(int section) const {
  if (section < 0 || section >= int(sections_.size())) return 0;
  return int(sections_[std::size_t(section)].rowTops.size()) - 1;
}

Rect TableView::rectForRowAtIndexPath(IndexPath p) const {
  if (!validPath(p)) return {};
  const Section& s = sections_[std::size_t(p.section)];
  double top = s.rowTops[std::size_t(p.row)], bottom = s.rowTops[std::size_t(p.row) + 1];
  return {0, s.rowsTop() + top, bounds().width(), bottom - top};
}

Rect TableView::rectForSection(int section) const {
  if (section < 0 || section >= int(sections_.size())) return {};
  const Section& s = sections_[std::size_t(section)];
  return {0, s.top, bounds().width(), s.bottom() - s.top};
}

Rect TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= int(sections_.size())) return {};
  const Section& s = sections_[std::size_t(section)];
  return {0, s.top, bounds().width(), s.header};
}

Rect TableView::rectForFooterInSection(int section) const {
  if (section < 0 || section >= int(sections_.size())) return {};
  const Section& s = sections_[std::size_t(section)];
  return {0, s.rowsTop() + s.rowTops.back(), bounds().width(), s.footer};
}

View* TableView::headerViewForSection(int section) const {
  if (section < 0 || section >= int(sections_.size())) return nullptr;
  return sections_[std::size_t(section)].headerView.get();
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
  if (!std::isfinite(p.y)) return std::nullopt;
  auto s = std::upper_bound(sections_.begin(), sections_.end(), p.y,
                            [](double y, const Section& sec) { return y < sec.bottom(); });
  if (s == sections_.end()) return std::nullopt;
  const std::vector<double>& tops = s->rowTops;
  double y = p.y - s->rowsTop();
  if (y < 0 || y >= tops.back()) return std::nullopt;  // on the header or the footer
  int row = int(std::upper_bound(tops.begin() + 1, tops.end(), y) - (tops.begin() + 1));
  return IndexPath{int(s - sections_.begin()), row};
}

// The first and last rows meeting the band [r.minY, r.maxY): binary searches on the running sums.
std::optional<std::pair<IndexPath, IndexPath>> TableView::rowsInRect(const Rect& r) const {
  double y0 = r.minY(), y1 = r.maxY();
  if (!(y1 > y0)) return std::nullopt;
  auto it = std::upper_bound(sections_.begin(), sections_.end(), y0,
                             [](double y, const Section& s) { return y < s.bottom(); });
  std::optional<IndexPath> first, last;
  for (auto s = it; s != sections_.end() && s->top < y1; ++s) {
    const std::vector<double>& tops = s->rowTops;
    int rows = int(tops.size()) - 1;
    if (rows == 0) continue;
    double a0 = y0 - s->rowsTop(), a1 = y1 - s->rowsTop();
    // First row whose bottom is below a0; last row whose top is above a1.
    int a = int(std::upper_bound(tops.begin() + 1, tops.end(), a0) - (tops.begin() + 1));
    int b = int(std::lower_bound(tops.begin(), tops.end() - 1, a1) - tops.begin()) - 1;
    b = std::min(b, rows - 1);
    if (a > b || a >= rows) continue;
    int section = int(s - sections_.begin());
    if (!first) first = IndexPath{section, a};
    last = IndexPath{section, b};
  }
  if (!first) return std::nullopt;
  return std::make_pair(*first, *last);
}

// --- cells ------------------------------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = pool_.find(identifier);
  if (it == pool_.end() || it->second.empty()) return nullptr;
  auto cell = std::move(it->second.back());
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

std::size_t TableView::pooledCellCount() const {
  std::size_t n = 0;
  for (auto& [id, cells] : pool_) n += cells.size();
  return n;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath path) const {
  auto it = visible_.find(path);
  return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
  std::vector<TableViewCell*> out;
  for (auto& [p, c] : visible_) out.push_back(c.get());
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> out;
  for (auto& [p, c] : visible_) out.push_back(p);
  return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
  for (auto& [p, c] : visible_)
    if (c.get() == cell) return p;
  return std::nullopt;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  if (cell->showsDeleteConfirmation()) cell->hideDeleteConfirmation(false);
  if (cell->reuseIdentifier().empty()) {
    cell->removeFromSuperview();  // cannot be asked for again
    return;
  }
  cell->setHidden(true);
  pool_[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::obtainCell(IndexPath p) {
  std::shared_ptr<TableViewCell> cell = dataSource_ ? dataSource_->cellForRowAtIndexPath(*this, p) : nullptr;
  if (!cell) {
    logLine("TableView: no cell for row %d of section %d; an empty one stands in", p.row, p.section);
    cell = std::make_shared<TableViewCell>();
  } else if (std::any_of(visible_.begin(), visible_.end(), [&](auto& v) { return v.second == cell; })) {
    logLine("TableView: the cell for row %d of section %d already shows another row; an empty one stands in", p.row,
            p.section);
    cell = std::make_shared<TableViewCell>();
  }
  // A cell the data source kept from the pool is out of it now.
  auto pooled = pool_.find(cell->reuseIdentifier());
  if (pooled != pool_.end()) std::erase(pooled->second, cell);
  if (cell->superview() != this) insertSubview(cell, 0);  // under the section headers
  cell->setHidden(false);
  if (selected_ == p) cell->setSelected(true);
  return cell;
}

// Shows a cell for every row in view and puts every cell, header and footer in its place.
void TableView::tile() {
  if (!geometryLoaded_) loadGeometry(true);
  Rect b = bounds();
  if (contentSize().width != b.width()) setContentSize({b.width(), contentSize().height});
  auto range = rowsInRect(b);
  auto wanted = [&](IndexPath p) { return range && validPath(p) && range->first <= p && p <= range->second; };
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (wanted(it->first)) {
      ++it;
      continue;
    }
    if (highlighted_ == it->first) highlighted_.reset();
    enqueue(it->second);
    it = visible_.erase(it);
  }
  std::optional<Color> separator;
  if (separatorStyle_ == TableViewSeparatorStyle::SingleLine) separator = separatorColor_;
  // New rows, placed at once even inside an animation: they do not fly in from elsewhere.
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> shown;
  for (IndexPath p = range ? range->first : IndexPath{}; range && validPath(p) && p <= range->second;) {
    if (!visible_.count(p)) {
      auto cell = obtainCell(p);
      if (!validPath(p)) break;  // the data source reloaded meanwhile
      View::performWithoutAnimation([&] {
        cell->setFrame(rectForRowAtIndexPath(p));
        cell->layoutIfNeeded();
      });
      cell->setSeparator(separator);
      visible_[p] = cell;
      shown.push_back({p, cell});
    }
    if (++p.row >= numberOfRowsInSection(p.section)) p = {p.section + 1, 0};
    while (p.section < numberOfSections() && numberOfRowsInSection(p.section) == 0) ++p.section;
  }
  for (auto& [p, cell] : visible_) {
    Rect f = rectForRowAtIndexPath(p);
    if (!(cell->frame() == f)) cell->setFrame(f);
    cell->setSeparator(separator);
  }
  if (tableHeader_) tableHeader_->setFrame({0, 0, b.width(), tableHeader_->frame().height()});
  if (tableFooter_) {
    double bottom = sections_.empty() ? (tableHeader_ ? tableHeader_->frame().height() : 0) : sections_.back().bottom();
    tableFooter_->setFrame({0, bottom, b.width(), tableFooter_->frame().height()});
  }
  int firstSection = int(std::upper_bound(sections_.begin(), sections_.end(), b.minY(),
                                          [](double y, const Section& s) { return y < s.bottom(); }) -
                         sections_.begin());
  int lastSection = firstSection;
  while (lastSection < numberOfSections() && sections_[std::size_t(lastSection)].top < b.maxY()) ++lastSection;
  placeSectionViews(firstSection, lastSection);
  if (tableDelegate_)
    for (auto& [p, cell] : shown)
      if (cellForRowAtIndexPath(p) == cell.get()) tableDelegate_->willDisplayCell(*this, *cell, p);
}

std::shared_ptr<View> TableView::makeSectionView(int section, bool header) {
  std::shared_ptr<View> v;
  if (tableDelegate_)
    v = header ? tableDelegate_->viewForHeaderInSection(*this, section)
               : tableDelegate_->viewForFooterInSection(*this, section);
  if (v || !dataSource_) return v;
  std::string title = header ? dataSource_->titleForHeaderInSection(*this, section)
                             : dataSource_->titleForFooterInSection(*this, section);
  return title.empty() ? nullptr : titleView(title, style_);
}

// Header and footer views of the sections in [first, last); the others are let go. In a
// plain table the header of the section at the top stays in view until its last row goes.
void TableView::placeSectionViews(int first, int last) {
  Rect b = bounds();
  for (int s = 0; s < numberOfSections(); ++s) {
    Section& sec = sections_[std::size_t(s)];
    bool inView = s >= first && s < last;
    for (bool header : {true, false}) {
      std::shared_ptr<View>& v = header ? sec.headerView : sec.footerView;
      double height = header ? sec.header : sec.footer;
      if (!inView || height <= 0) {
        if (v) {
          v->removeFromSuperview();
          v.reset();
        }
        continue;
      }
      if (!v) {
        v = makeSectionView(s, header);
        if (!v) continue;
        View::performWithoutAnimation([&] { addSubview(v); });
      }
      double y = header ? sec.top : sec.rowsTop() + sec.rowTops.back();
      if (header && style_ == TableViewStyle::Plain)
        y = std::max(sec.top, std::min(b.minY() + contentInset().top, sec.bottom() - sec.footer - sec.header));
      Rect f{0, y, b.width(), height};
      if (!(v->frame() == f)) v->setFrame(f);
    }
  }
}

void TableView::layoutSubviews() { tile(); }

// --- data -------------------------------------------------------------------------------------------

void TableView::clampOffset() {
  Point at = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
  Point to{std::clamp(at.x, lo.x, hi.x), std::clamp(at.y, lo.y, hi.y)};
  if (!(to == at) && !isDragging() && !isDecelerating()) setContentOffset(to);
}

void TableView::reloadData() {
  if (updateDepth_ > 0) {
    logLine("TableView: reloadData between beginUpdates and endUpdates is ignored");
    return;
  }
  hideDeleteConfirmation(false);
  unhighlight();
  selected_.reset();
  for (auto& [p, cell] : visible_) enqueue(cell);
  visible_.clear();
  loadGeometry(false);
  clampOffset();
  setNeedsLayout();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths) {
  if (updateDepth_ > 0) {
    pendingReloads_.insert(paths.begin(), paths.end());
    return;
  }
  loadGeometry(true);
  for (const IndexPath& p : paths) {
    auto it = visible_.find(p);
    if (it == visible_.end()) continue;
    if (deleteRow_ == p) deleteRow_.reset();
    if (highlighted_ == p) highlighted_.reset();
    enqueue(it->second);
    visible_.erase(it);
  }
  clampOffset();
  setNeedsLayout();
}

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
  if (updateDepth_ == 0) {
    logLine("TableView: endUpdates without beginUpdates");
    return;
  }
  if (--updateDepth_ > 0) return;
  std::set<IndexPath> reloads = std::move(pendingReloads_);
  pendingReloads_.clear();
  hideDeleteConfirmation(true);
  loadGeometry(true);
  for (const IndexPath& p : reloads) {
    auto it = visible_.find(p);
    if (it == visible_.end()) continue;
    if (highlighted_ == p) highlighted_.reset();
    enqueue(it->second);
    visible_.erase(it);
  }
  // The rows in view move and resize to their new places together.
  View::animate(kUpdateDuration, [&] {
    clampOffset();
    tile();
    for (auto& [p, cell] : visible_) cell->layoutIfNeeded();
  });
}

// --- selection and scrolling ------------------------------------------------------------------------

void TableView::selectRowAtIndexPath(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position) {
  if (!geometryLoaded_) loadGeometry(true);
  if (!path) {
    if (selected_) deselectRowAtIndexPath(*selected_, animated);
    return;
  }
  if (!validPath(*path)) {
    logLine("TableView: no row %d in section %d to select", path->row, path->section);
    return;
  }
  if (selected_ && *selected_ != *path)
    if (auto* cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
  selected_ = path;
  if (auto* cell = cellForRowAtIndexPath(*path)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool animated) {
  if (selected_ != path) return;
  selected_.reset();
  if (auto* cell = cellForRowAtIndexPath(path)) cell->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated) {
  if (!geometryLoaded_) loadGeometry(true);
  if (!validPath(path)) {
    logLine("TableView: no row %d in section %d to scroll to", path.row, path.section);
    return;
  }
  Rect r = rectForRowAtIndexPath(path), b = bounds();
  // In a plain table the section's header stays over the top rows.
  double top = r.minY() - (style_ == TableViewStyle::Plain ? sections_[std::size_t(path.section)].header : 0);
  double y = b.minY();
  switch (position) {
    case TableViewScrollPosition::Top: y = top; break;
    case TableViewScrollPosition::Middle: y = r.midY() - b.height() / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - b.height(); break;
    case TableViewScrollPosition::None:
      if (top < b.minY())
        y = top;
      else if (r.maxY() > b.maxY())
        y = r.maxY() - b.height();
      break;
  }
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

// --- touches ----------------------------------------------------------------------------------------

View* TableView::hitTest(Point p, const Event* event) {
  View* hit = ScrollView::hitTest(p, event);
  if (!hit || !deleteRow_) return hit;
  // While a delete button shows, it alone takes touches; any other touch only hides it.
  TableViewCell* cell = cellForRowAtIndexPath(*deleteRow_);
  Button* button = cell ? cell->deleteConfirmationButton() : nullptr;
  if (button && hit->isDescendantOf(button)) return hit;
  return this;
}

std::optional<IndexPath> TableView::rowOfTouch(const Touch& touch) const {
  for (View* v = touch.view(); v && v != this; v = v->superview())
    if (auto* cell = dynamic_cast<TableViewCell*>(v); cell && cell->superview() == this) return indexPathForCell(cell);
  return std::nullopt;
}

void TableView::unhighlight() {
  if (highlighted_)
    if (auto* cell = cellForRowAtIndexPath(*highlighted_)) cell->setHighlighted(false);
  highlighted_.reset();
  trackedTouch_ = -1;
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
  if (touches.empty() || trackedTouch_ != -1) return;
  if (deleteRow_) {
    hideDeleteConfirmation(true);
    return;
  }
  if (!allowsSelection_) return;
  auto row = rowOfTouch(*touches.front());
  if (!row) return;
  trackedTouch_ = touches.front()->identifier();
  touchStart_ = touches.front()->locationInView(nullptr);
  highlighted_ = row;
  if (auto* cell = cellForRowAtIndexPath(*row)) cell->setHighlighted(true);
}

void TableView::touchesMoved(const TouchSet& touches, const Event&) {
  // A finger that wanders is no tap, even when no drag took it.
  for (auto& t : touches) {
    if (t->identifier() != trackedTouch_) continue;
    Point d = t->locationInView(nullptr) - touchStart_;
    if (std::hypot(d.x, d.y) > kRowTapSlop) unhighlight();
  }
}

void TableView::touchesEnded(const TouchSet& touches, const Event&) {
  auto keep = shared_from_this();  // the delegate may let the table go
  for (auto& t : touches) {
    if (t->identifier() != trackedTouch_) continue;
    std::optional<IndexPath> row = highlighted_;
    unhighlight();
    // Selected only when the finger lifts where it touched.
    Point d = t->locationInView(nullptr) - touchStart_;
    if (row && std::hypot(d.x, d.y) <= kRowTapSlop && indexPathForRowAtPoint(t->locationInView(this)) == row)
      performSelection(*row);
    return;
  }
}

void TableView::touchesCancelled(const TouchSet& touches, const Event&) {
  for (auto& t : touches)
    if (t->identifier() == trackedTouch_) unhighlight();
}

void TableView::performSelection(IndexPath p) {
  std::optional<IndexPath> target = tableDelegate_ ? tableDelegate_->willSelectRowAtIndexPath(*this, p) : p;
  if (!target || !validPath(*target)) return;
  if (selected_ && *selected_ != *target) {
    IndexPath old = *selected_;
    selected_.reset();
    if (auto* cell = cellForRowAtIndexPath(old)) cell->setSelected(false);
    if (tableDelegate_) tableDelegate_->didDeselectRowAtIndexPath(*this, old);
  }
  selected_ = target;
  if (auto* cell = cellForRowAtIndexPath(*target)) cell->setSelected(true);
  if (tableDelegate_) tableDelegate_->didSelectRowAtIndexPath(*this, *target);
}

// --- swipe-to-delete --------------------------------------------------------------------------------

bool TableView::canSwipeRow(IndexPath p) {
  if (!dataSource_ || deleteRow_ || !validPath(p) || !dataSource_->canEditRowAtIndexPath(*this, p)) return false;
  auto style =
      tableDelegate_ ? tableDelegate_->editingStyleForRowAtIndexPath(*this, p) : TableViewCellEditingStyle::Delete;
  return style == TableViewCellEditingStyle::Delete;
}

void TableView::swipeChanged() {
  TableViewCell* cell = swipeRow_ ? cellForRowAtIndexPath(*swipeRow_) : nullptr;
  if (!cell) {
    swipeRow_.reset();
    return;
  }
  IndexPath row = *swipeRow_;
  double dx = swipe_->translationInView(this).x;
  const double width = TableViewCell::kDeleteButtonWidth;
  std::string title =
      tableDelegate_ ? tableDelegate_->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, row) : "Delete";
  switch (swipe_->state()) {
    case GestureRecognizer::State::Began: {
      unhighlight();
      Button& button = cell->showDeleteConfirmation(title, false);
      button.removeAllTargets();
      std::weak_ptr<View> weak = weak_from_this();
      button.addTarget(
          [weak, row](Control&) {
            if (auto self = weak.lock()) static_cast<TableView*>(self.get())->commitDelete(row);
          },
          kTouchUpInside);
      deleteRow_ = row;
      cell->setSwipeOffset(std::clamp(dx, -width * kSwipeStretch, 0.0));
      break;
    }
    case GestureRecognizer::State::Changed: cell->setSwipeOffset(std::clamp(dx, -width * kSwipeStretch, 0.0)); break;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
      double vx = swipe_->velocityInView(this).x;
      bool ended = swipe_->state() == GestureRecognizer::State::Ended;
      bool open = ended && vx < kSwipeFlickSpeed && (dx < -width / 2 || vx < -kSwipeFlickSpeed);
      if (open) {
        cell->showDeleteConfirmation(title, true);
      } else {
        cell->hideDeleteConfirmation(true);
        deleteRow_.reset();
      }
      swipeRow_.reset();
      break;
    }
    default: break;
  }
}

void TableView::hideDeleteConfirmation(bool animated) {
  if (!deleteRow_) return;
  if (auto* cell = cellForRowAtIndexPath(*deleteRow_)) cell->hideDeleteConfirmation(animated);
  deleteRow_.reset();
}

void TableView::commitDelete(IndexPath p) {
  auto keep = shared_from_this();
  // The row must still be there, for the table and for the data source now.
  bool there = dataSource_ && validPath(p) && p.section < dataSource_->numberOfSectionsInTableView(*this) &&
               p.row < dataSource_->numberOfRowsInSection(*this, p.section);
  hideDeleteConfirmation(false);
  if (!there) {
    logLine("TableView: the deletion of row %d of section %d, which is gone, is ignored", p.row, p.section);
    return;
  }
  dataSource_->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, p);
}

}  // namespace velmora::ui
