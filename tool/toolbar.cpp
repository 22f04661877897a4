#include "tool/toolbar.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "artwork/icon_resources.h"
#include "canvas/canvas_engine.h"
#include "common/number_text.h"
#include "platform/controls.h"
#include "platform/dialog_window.h"
#include "tool/command_table.h"
#include "tool/ids.h"
#include "tool/swatch_frame_style.h"
#include "tool/tool_state.h"

namespace {

constexpr int kImageSide = 24;
constexpr int kSwatchSide = 16;
constexpr int kSeparatorWidth = 19;
// A button is as wide as its caption or its picture, whichever is wider, plus this much: room
// for the button's frame and a pixel of air, packed tightly enough that all twelve buttons fit the
// default window.
constexpr int kButtonPadding = 6;
// Room above and below the row of buttons; kept small so the bar ends above the label row.
constexpr int kBarMargin = 1;
constexpr const char* kCommandProperty = "commandId";

// The icons of the image list, in image-number order; the two colour swatches follow them.
constexpr const char* kIconNames[] = {"xopen", "xclear", "xreset",   "xcentered", "xautoclear",
                                      "xhelp", "logo",   "xonlyone", "xoutlines", "xzoom"};

// The buttons left to right, in four groups parted by separators (0).
constexpr int kSeparator = 0;
constexpr int kLayout[] = {ID_SELECT,  ID_CLEAR,    ID_LASTONLY, kSeparator,   ID_SPRITE,
                           ID_THETA,   kSeparator,  ID_ZOOM,     ID_TCOLOR,    ID_BGCOLOR,
                           kSeparator, ID_OUTLINES, ID_CENTERED, ID_AUTOCLEAR, ID_HELP};

// Small zooms keep the blanks of the number's text form: " 25 %"; larger ones read "100%".
QString ZoomCaption(int zoomPercent) {
  if (zoomPercent > 75) return QString::number(zoomPercent) + QLatin1Char('%');
  return NumberText(zoomPercent, 15) + QStringLiteral(" %");
}

QString CaptionOf(const Command& command) {
  return command.caption ? QString::fromLatin1(command.caption) : ZoomCaption(toolState.zoomPercent);
}

QIcon IconOf(int imageNumber) {
  const auto index = static_cast<std::size_t>(imageNumber - 1);
  if (index >= toolState.imageList.size()) return {};
  return QIcon(QPixmap::fromImage(toolState.imageList[index]));
}

int CommandOf(const QObject* button) { return button->property(kCommandProperty).toInt(); }

QToolButton* FindButton(int commandId) {
  QWidget* toolbar = toolState.toolbar;
  if (!toolbar) return nullptr;
  for (auto* button : toolbar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    if (CommandOf(button) == commandId) return button;
  }
  return nullptr;
}

// The text a tooltip request came back with; a text left in the record's own buffer is read
// no further than that buffer.
QString RecordText(const NMTTDISPINFOW& record) {
  if (!record.lpszText) return {};
  if (record.lpszText != record.szText) return QString::fromUtf16(record.lpszText);
  const char16_t* end = std::find(std::begin(record.szText), std::end(record.szText), u'\0');
  return QString::fromUtf16(record.szText, end - record.szText);
}

// A command given from a toolbar button may wait in a local event loop (a confirmation box, a
// dialog), in which further buttons are clicked, and may replace the toolbar. The button code of
// every click under way goes on after its command returns, so a replaced toolbar is deleted only
// once no click is under way any more.
struct ToolbarClicks {
  int underWay = 0;
  std::vector<QPointer<QWidget>> retired;
};

ToolbarClicks& Clicks() {
  static ToolbarClicks clicks;
  return clicks;
}

void DeleteRetiredToolbars() {
  for (const QPointer<QWidget>& toolbar : std::exchange(Clicks().retired, {})) {
    if (toolbar) toolbar->deleteLater();
  }
}

int ButtonWidth(const QToolButton& button) {
  const int captionWidth = button.fontMetrics().horizontalAdvance(button.text());
  return std::max(captionWidth, button.iconSize().width()) + kButtonPadding;
}

// The toolbar control: flat buttons with captions under their pictures, each as wide as its
// caption needs, placed left to right in a single row, so that buttons beyond a narrow window are
// cut off rather than folded away. It spans the main window's client width, fitting
// itself again on every resize of the window, and turns clicks into WM_COMMAND and tooltip
// requests into WM_NOTIFY.
class ToolbarControl final : public QWidget {
 public:
  explicit ToolbarControl(DialogWindow* window) : QWidget(window), window_(window) {
    SetDlgCtrlID(this, ID_TOOLBAR);
    // The buttons size themselves by their captions, so the font comes before them.
    setFont(toolState.font);
    swatchStyle_ = new SwatchFrameStyle(palette().color(QPalette::WindowText));
    swatchStyle_->setParent(this);
    window->installEventFilter(this);
  }

  void AddSeparator() {
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    items_.push_back({line, kSeparatorWidth});
  }

  void Add(const Command& entry) {
    auto* button = new QToolButton(this);
    button->setProperty(kCommandProperty, entry.id);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kImageSide, kImageSide));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);  // a click leaves the keyboard focus where it was
    button->setCheckable(entry.checkable);
    button->setText(CaptionOf(entry));
    button->setIcon(IconOf(entry.imageNumber));
    // The swatches follow the icons in the image list.
    if (entry.imageNumber > static_cast<int>(std::size(kIconNames))) button->setStyle(swatchStyle_);
    button->installEventFilter(this);
    // The command may destroy this toolbar, so the handler keeps copies of what it sends.
    QObject::connect(button, &QToolButton::clicked, this,
                     [window = window_, command = entry.id, toolbar = reinterpret_cast<LPARAM>(this)] {
                       ++Clicks().underWay;
                       window->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<std::uint16_t>(command), 0), toolbar);
                       if (--Clicks().underWay == 0) DeleteRetiredToolbars();
                     });
    items_.push_back({button, ButtonWidth(*button)});
    rowHeight_ = std::max(rowHeight_, button->sizeHint().height());
  }

  // Places the items in one row as tall as the tallest button.
  void Arrange() {
    int x = 0;
    for (const Item& item : items_) {
      item.widget->setGeometry(x, kBarMargin, item.width, rowHeight_);
      x += item.width;
    }
  }

  void FitToWindow() { setGeometry(0, 0, window_->width(), rowHeight_ + 2 * kBarMargin); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Resize) FitToWindow();
    if (event->type() == QEvent::ToolTip) {
      if (auto* button = qobject_cast<QToolButton*>(watched)) {
        ShowTooltip(button, *static_cast<QHelpEvent*>(event));
        return true;
      }
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  // Asks the main window for the button's tooltip text and shows what the record then holds.
  void ShowTooltip(QToolButton* button, const QHelpEvent& event) {
    NMTTDISPINFOW record{};
    record.hdr = {this, static_cast<std::uintptr_t>(CommandOf(button)), TTN_GETDISPINFOW};
    record.lpszText = record.szText;
    window_->SendMessage(WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
    const QString text = RecordText(record);
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(event.globalPos(), text, button);
    }
  }

  struct Item {
    QWidget* widget;
    int width;
  };

  DialogWindow* window_;
  std::vector<Item> items_;  // left to right
  int rowHeight_ = 0;
  SwatchFrameStyle* swatchStyle_;  // a child of the bar, made before the buttons that use it
};

void ApplyCheckLook(int commandId, int flag) {
  if (QToolButton* button = FindButton(commandId)) button->setChecked(flag != 0);
}

}  // namespace

void BuildToolbarImages() {
  std::vector<QImage> images;
  const QPalette palette = QGuiApplication::palette();
  for (const char* name : kIconNames) {
    images.push_back(LoadIconImage(IconNameFor(QString::fromLatin1(name), palette), kImageSide));
  }
  for (const COLORREF color : {toolState.transparentColor, toolState.backgroundColor}) {
    images.push_back(
        MakeColorSwatch(color).scaled(kImageSide, kImageSide, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  }
  toolState.imageList = std::move(images);
}

QImage MakeColorSwatch(COLORREF color) {
  QImage swatch;
  if (BitmapHandle bitmap = NewBitmap(kSwatchSide, kSwatchSide)) {
    SelectTarget(bitmap);
    ClearTarget(static_cast<int>(color), 0);
    if (const QImage* picture = TargetDC()) swatch = picture->convertToFormat(QImage::Format_ARGB32);
    FreeBitmap();
  }
  SelectTarget(toolState.dialog, ID_CANVAS, true);
  return swatch;
}

void BuildToolbar() {
  if (!toolState.dialog) return;
  auto* toolbar = new ToolbarControl(toolState.dialog);
  for (const int id : kLayout) {
    if (const Command* command = FindCommand(id)) {
      toolbar->Add(*command);
    } else {
      toolbar->AddSeparator();
    }
  }
  toolbar->Arrange();
  toolbar->FitToWindow();
  toolbar->show();
  toolState.toolbar = toolbar;
}

void DestroyToolbar() {
  QWidget* toolbar = std::exchange(toolState.toolbar, nullptr);
  if (!toolbar) return;
  // The command that replaces the toolbar may come from one of its own buttons, whose event
  // handling goes on after the command returns: the old toolbar leaves the window at once and is
  // deleted only once that event, and every click under way around it, has finished.
  SetDlgCtrlID(toolbar, 0);
  toolbar->hide();
  Clicks().retired.emplace_back(toolbar);
  if (Clicks().underWay == 0) DeleteRetiredToolbars();
}

void SyncToolbarChecks() {
  QWidget* window = toolState.dialog;
  if (!window) return;
  // The looks are worked out now and applied once the current handler has returned, to the
  // toolbar that exists then.
  const std::array<std::pair<int, int>, 3> looks{
      {{ID_CENTERED, toolState.centered}, {ID_AUTOCLEAR, toolState.autoClear}, {ID_OUTLINES, toolState.showOutlines}}};
  QTimer::singleShot(0, window, [looks] {
    for (const auto& [commandId, flag] : looks) ApplyCheckLook(commandId, flag);
  });
}

void SupplyTooltipText(LPARAM lParam) {
  if (lParam == 0) return;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code != TTN_GETDISPINFOW) return;
  // Only the commands with a button have texts.
  const Command* command = header->idFrom <= 0xFFFF ? FindCommand(static_cast<int>(header->idFrom)) : nullptr;
  auto* record = reinterpret_cast<NMTTDISPINFOW*>(lParam);
  if (!command || command->tooltip.empty() || !record->lpszText) return;
  std::ranges::copy(command->tooltip, record->lpszText);
  record->lpszText[command->tooltip.size()] = u'\0';
}

QToolButton* ToolbarButton(int commandId) { return FindButton(commandId); }
