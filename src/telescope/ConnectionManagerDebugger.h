#pragma once
// The page that shows the telescope debug log and sends it to the content server, so
// that a user with a connection problem can pass the log on.
//
//   ConnectionManagerDebugger(logPath)   the log read once when the page is built (empty
//                               when the file is missing)
//   sendDebugLog                POSTs the log as it is now on disk to
//                               <content server>/receiveDebugLog.php as a form
//                               "userName=Unknown&debugLog=<log>", both values
//                               percent-encoded UTF-8 (a log holding "&", "=" or "+"
//                               arrives whole); the Send button stays off (opacity 0.3)
//                               until the transfer ends, whichever way; the answer is
//                               not read
//   debugLogUploadBody(text)    that body
// Main thread only.
#include <cstddef>
#include <memory>
#include <string>

#include "menus/ModalViewContent.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextView.h"

namespace velmora {

std::string debugLogUploadBody(const std::string& log);

class ConnectionManagerDebugger : public ModalViewContent, private URLConnectionDelegate {
 public:
  // Most bytes of the server's answer the upload takes (decoded): the answer is not read.
  static constexpr std::size_t kMaximumAnswerBytes = 64 * 1024;

  explicit ConnectionManagerDebugger(std::string logPath);
  ~ConnectionManagerDebugger() override;

  void loadView() override;
  void layoutSubviews() override;
  void sendButtonPressed() { sendDebugLog(); }
  void sendDebugLog();
  bool isSending() const { return upload_ != nullptr; }

  ui::Button* sendButton() const { return sendButton_.get(); }
  ui::TextView* debugLog() const { return debugLog_.get(); }

 private:
  void connectionDidFinishLoading(URLConnection&) override { transferEnded(); }
  void connectionDidFail(URLConnection&, const URLError& error) override;
  void transferEnded();

  std::string logPath_;
  std::shared_ptr<ui::Button> sendButton_;
  std::shared_ptr<ui::TextView> debugLog_;
  std::unique_ptr<URLConnection> upload_;
};

}  // namespace velmora
