#pragma once
// The link to the desktop planetarium program on the local network (connection kind
// "quorvat"), and its page in the modal panel: a status line and a connect button.
//
//   search            the program's service "Quorvat 6" of type "_velmoraMac._tcp."
//                     (other names are ignored); found, it is kept, and connected to at
//                     once when the user asked for the link (or it was the stored kind)
//   connect           resolves the service, opens the sending channel (ClientSide), then
//                     listens and publishes "<device> (0)" (ServerSide) and asks the
//                     program to connect back ("connectToDevice"); the program's
//                     connection is taken only from an address its service resolved to;
//                     once it is there: "identificationRequest", and the program's
//                     "identification" makes the link connected ("quorvat" stored, the
//                     manager and the notification centre told, once per connection)
//   losing the link   either channel ending disconnects everything, tells the
//                     observers and restarts the search, which reconnects when the
//                     program is found again while the link is wanted
//   sendCommandDictionary   queued on the sending channel in order; NO without one
//
// When the search cannot run (no discovery daemon on the system), the status line says
// why until the search works. An attempt (the button's "Connecting...") ends, the button
// pressable again and the status line saying why, when the search cannot run, when the
// link fails or ends before the program identified itself, or kAttemptTime after it
// began: the program was not found, or found and silent. A program not found by then is
// still looked for, and connected to when it appears. Main run loop only.
#include <memory>
#include <set>
#include <string>

#include "platform/net/ServiceBrowser.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "telescope/ClientSide.h"
#include "telescope/Connection.h"
#include "telescope/QuorvatProtocol.h"
#include "telescope/ServerSide.h"

namespace velmora {

class Timer;

class QuorvatConnection : public Connection, public ClientDelegate, public ServerDelegate {
 public:
  static constexpr const char* kServiceType = "_velmoraMac._tcp.";
  static constexpr const char* kServiceDomain = "local";
  static constexpr const char* kServiceName = "Quorvat 6";
  static constexpr double kAttemptTime = 15.0;  // seconds for the program to identify itself

  QuorvatConnection();
  ~QuorvatConnection() override;

  bool quorvatServiceIsFound() const { return quorvatServiceIsFound_; }
  bool isConnecting() const { return isConnecting_; }
  bool quorvatShouldBeConnected() const { return quorvatShouldBeConnected_; }
  void setQuorvatShouldBeConnected(bool on) { quorvatShouldBeConnected_ = on; }
  bool telescopeIsAlive() const { return telescopeIsAlive_; }
  const std::string& serverSideName() const { return serverSideName_; }
  bool isSearching() const { return netServiceBrowser_ != nullptr; }
  ClientSide* clientSide() const { return clientSide_.get(); }
  ServerSide* serverSide() const { return serverSide_.get(); }
  QuorvatProtocol* quorvatProtocol() const { return static_cast<QuorvatProtocol*>(telescopeProtocol()); }
  // "Connecting...", "Connected" or "Connect".
  std::string connectButtonTitle() const;
  const std::string& statusText() const { return statusText_; }

  bool canControlTelescope() const override { return true; }
  bool canControlMap() const override { return true; }
  bool telescopeIsConnected() const override { return telescopeIsAlive_; }

  void connect() override;
  void disconnect() override;
  void autoReconnect() override;
  void hasConnected() override;
  void hasDisconnected() override;
  void reportTelescopeHasConnected() override;
  void reportTelescopeCouldNotConnect() override;
  void hadATransmissionError() override;
  bool sendCommandDictionary(const Value::Dictionary& command) override;

  bool searchForServicesOfType(const std::string& type, const std::string& domain);
  void stopSearchingForService();

  void clientSideConnected() override;
  void clientSideDisconnected() override;
  void clientSideDidSentData() override;
  void clientSideDidNotSentData() override;
  void clientSideWillSendData() override;
  void serverSideConnected() override;
  void serverSideDisconnected() override;
  void serverSideReceivesData() override;
  void serverSideDidReceiveData(const Value::Dictionary& message) override;

  // ---- The page
  void loadView() override;
  void layoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void connectButtonPressed();
  void refreshConnectButtonState();
  // Why the search cannot run ("" once it works): kept in the status line.
  void setSearchProblem(const std::string& reason);
  ui::Button* connectButton() const { return connectButton_.get(); }
  ui::Label* statusLabel() const { return statusLabel_.get(); }

 private:
  void browserEvent(ServiceBrowser::Event event, const std::string& name);
  void serviceResolved(const ResolvedService& service);
  void dropChannels();
  // Ends the attempt under way: the button pressable, `reason` in the status line.
  void endAttempt(const std::string& reason);
  void attemptTimedOut();
  void cancelAttemptTimer();

  std::unique_ptr<ClientSide> clientSide_;
  std::unique_ptr<ServerSide> serverSide_;
  std::unique_ptr<ServiceBrowser> netServiceBrowser_;
  std::set<std::string> desktopAddresses_;  // every address the program's service resolved to
  std::string serverSideName_;
  std::string statusText_;
  std::string searchProblem_;
  std::string attemptProblem_;  // why the last attempt ended without a link
  std::shared_ptr<Timer> attemptTimer_;
  bool quorvatServiceIsFound_ = false;
  bool isConnecting_ = false;
  bool quorvatShouldBeConnected_ = false;
  bool telescopeIsAlive_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::shared_ptr<ui::Label> statusLabel_;
  std::shared_ptr<ui::Button> connectButton_;
};

}  // namespace velmora
