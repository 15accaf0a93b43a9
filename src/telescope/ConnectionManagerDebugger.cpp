/*
 * Shows the telescope debug log as read-only text and posts it to the content server as a web
 * form. The button leads to sendDebugLog, which reads the file again, encodes it and starts the
 * transfer with this object as its delegate. While upload_ is set, a transfer is running and
 * further sends are refused. transferEnded clears it and gives the button back, so the log can be
 * sent again after a failure.
 */
#include "telescope/ConnectionManagerDebugger.h"

#include "menus/Menu.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "services/ContentServer.h"

namespace velmora {

namespace {

// Form values are percent-encoded byte by byte, so that the log's own "&", "=", "+"
// and line feeds cannot cut the form apart and its UTF-8 arrives as written.
std::string formEncoded(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Room for the worst case, in which each byte becomes three characters.
  out.reserve(text.size() * 3);
  // Unsigned, so that bytes above 127 give table indexes from 0 to 15. The byte C3 gives 12 and 3
  // and is written "%C3"; "a&b" becomes "a%26b".
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A missing path and an unreadable file both give empty text, so the page still opens after the
// log was deleted.
std::string logText(const std::string& path) {
  if (path.empty()) return {};
  Result<std::string> text = readFile(path);
  return text ? text.value() : std::string();
}

graphics::Font smallFont() {
  return MenuAppearanceProxy::proxy().catalogListSmallFontAttributes().font.value_or(graphics::Font::systemFont(12));
}

}  // namespace

std::string debugLogUploadBody(const std::string& log) {
  // Only the values are encoded; the "&" and "=" written here must stay bare to separate the
  // fields. A log of "a=b" gives "userName=Unknown&debugLog=a%3Db".
  return "userName=" + formEncoded("Unknown") + "&debugLog=" + formEncoded(log);
}

ConnectionManagerDebugger::ConnectionManagerDebugger(std::string logPath) : logPath_(std::move(logPath)) {
  setTitle(localized("Debug"));
  setHasBackButton(true);
}

// The transfer has this object as its delegate, so it is dropped before the other members go.
ConnectionManagerDebugger::~ConnectionManagerDebugger() { upload_.reset(); }

void ConnectionManagerDebugger::loadView() {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  auto root = installClearRootView(*this);

  debugLog_ = std::make_shared<ui::TextView>();
  debugLog_->setBackgroundColor(std::nullopt);
  debugLog_->setOpaque(false);
  debugLog_->setTextColor(proxy.textColor());
  debugLog_->setFont(smallFont());
  debugLog_->setEditable(false);
  debugLog_->setText(logText(logPath_));
  root->addSubview(debugLog_);

  sendButton_ = std::make_shared<ui::Button>();
  sendButton_->setBackgroundColor(std::nullopt);
  sendButton_->setTitle(localized("Send"));
  sendButton_->setTitleColor(proxy.actuatorColor());
  sendButton_->setFont(smallFont());
  sendButton_->addTarget([this](ui::Control&) { sendButtonPressed(); }, ui::kTouchDown);
  root->addSubview(sendButton_);
  // Has to follow the making of the button, as layoutSubviews does nothing without one.
  layoutSubviews();
}

void ConnectionManagerDebugger::layoutSubviews() {
  // A layout can be asked for before loadView has run. The button is made last, so once it exists
  // the text view does too.
  if (!isViewLoaded() || !sendButton_) return;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const ui::Rect b = view()->bounds();
  const double w = b.width(), h = b.height();
  const double buttonHeight = proxy.isIPad() ? 20 : 17;
  const double c = proxy.iconContainerSize(), m = proxy.menuItemsMargin(), top = proxy.menuHandleHeight() / 2.0;
  // In landscape the content starts to the right of a strip as wide as an icon container. In
  // portrait, a page 320 wide with margin 10 puts the button at 220 and makes the text 300 wide.
  if (ui::isLandscape(ui::Screen::main().orientation())) {
    sendButton_->setFrame({c, top, 100, buttonHeight});
    debugLog_->setFrame({c, 30, w - c, h - 20});
  } else {
    sendButton_->setFrame({w - 100, top, 100, buttonHeight});
    debugLog_->setFrame({m, 30, w - 2 * m, h - 20});
  }
}

void ConnectionManagerDebugger::sendDebugLog() {
  // The disabled button stops touches, but this method can also be called directly, so a running
  // transfer is checked here as well.
  if (upload_) return;
  // The log as it is now: lines filed since the page was built go too.
  const std::string body = debugLogUploadBody(logText(logPath_));
  URLRequest request(contentServerURL("receiveDebugLog.php"), 60.0);
  request.method = "POST";
  request.setValue("no-cache", "Cache-Control");
  request.setValue("application/x-www-form-urlencoded", "Content-Type");
  // The length counts the encoded body, not the log as it stands in the file.
  request.setValue(std::to_string(body.size()), "Content-Length");
  request.body = body;
  // A longer answer ends the transfer with AnswerTooLarge, which connectionDidFail does not log as
  // a failure.
  request.maximumBodyBytes = kMaximumAnswerBytes;
  // There is no button yet if the log is sent before the view is loaded.
  if (sendButton_) {
    sendButton_->setEnabled(false);
    sendButton_->setAlpha(0.3);
  }
  upload_ = URLConnection::start(std::move(request), this);
}

void ConnectionManagerDebugger::connectionDidFail(URLConnection&, const URLError& error) {
  // An answer cut short came after the server had the whole log: the upload went.
  if (error.code != URLErrorCode::AnswerTooLarge)
    logLine("ConnectionManagerDebugger: the debug log could not be sent: %s", error.message.c_str());
  // Runs for either kind of error; otherwise upload_ would stay set and block later sends.
  transferEnded();
}

void ConnectionManagerDebugger::transferEnded() {
  upload_.reset();  // allowed from inside its own callback
  if (sendButton_) {
    sendButton_->setEnabled(true);
    sendButton_->setAlpha(1.0);
  }
}

}  // namespace velmora
