/*
 * Runs a two-channel link to a program found by service discovery, and the page showing its state.
 * A found service leads to connect, which resolves it; serviceResolved opens the sending channel,
 * clientSideConnected starts the listening one and asks the program to connect back, and the
 * identification reported by the protocol sets telescopeIsAlive_. isConnecting_ covers the attempt
 * up to that point, and attemptTimer_ limits it. Both endAttempt and disconnect drop the channels,
 * and refreshConnectButtonState brings the page in line with the flags.
 */
#include "telescope/QuorvatConnection.h"

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ServicePublisher.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "telescope/TelescopeNames.h"

namespace velmora {

namespace {

SettingsManager& settings() { return SettingsManager::sharedManager(); }

constexpr const char* kTelescopeNotFound =
    "Telescope not found. The wifi seems correct. Check the serial line and that the telescope is switched on.";
constexpr const char* kProgramNotFound =
    "Quorvat 6 was not found on the local network. Check that it runs on a computer of this network.";
constexpr const char* kProgramSilent = "Quorvat 6 was found but did not answer. Check that it accepts the connection.";
constexpr const char* kProgramHungUp = "Quorvat 6 closed the connection before it was made.";
constexpr const char* kProgramUnresolved = "The address of Quorvat 6 could not be found.";

}  // namespace

QuorvatConnection::QuorvatConnection() {
  setTitle(kServiceName);
  // The stored kind decides whether a program found later is connected to without a press of the
  // button.
  quorvatShouldBeConnected_ = settings().objectForKey(kDefaultTelescopeConnectionType).string() == "quorvat";
  telescopeProtocol_ = std::make_unique<QuorvatProtocol>();
  telescopeProtocol_->setConnection(this);
  // The search can report before the page is loaded, which is why refreshConnectButtonState copes
  // with a missing label and button.
  searchForServicesOfType(kServiceType, kServiceDomain);
  setHasBackButton(true);
}

// The timer and resolve callbacks hold a weak pointer to alive_, which expires with this object,
// so a late call does nothing. The protocol's pointer back to this connection is cleared as well.
QuorvatConnection::~QuorvatConnection() {
  *alive_ = false;
  cancelAttemptTimer();
  stopSearchingForService();
  dropChannels();
  if (telescopeProtocol_) telescopeProtocol_->setConnection(nullptr);
}

std::string QuorvatConnection::connectButtonTitle() const {
  // Tested first, so a running attempt shows "Connecting..." whatever the base class says about
  // the connection.
  if (isConnecting_) return localized("Connecting...");
  return localized(isConnected() ? "Connected" : "Connect");
}

// ---- Search

bool QuorvatConnection::searchForServicesOfType(const std::string& type, const std::string& domain) {
  // The old browser loses its handler before the new one starts, so no event of the old search
  // mixes with the new one. It is kept until the next turn of the run loop for the same reason as
  // in stopSearchingForService.
  if (netServiceBrowser_) {
    std::shared_ptr<ServiceBrowser> previous(std::move(netServiceBrowser_));
    previous->setHandler(nullptr);
    RunLoop::main().post([previous] {});
  }
  netServiceBrowser_ = ServiceBrowser::start(type, domain, RunLoop::main());
  if (!netServiceBrowser_) {
    logDebugMessage("QuorvatConnection:didNotSearch: no discovery client");
    // No client at all means no system bus, and so no discovery daemon either.
    setSearchProblem(kNoDaemonReason);
    return false;
  }
  logDebugMessage("QuorvatConnection:searchForServicesOfType");
  logDebugMessage("QuorvatConnection:netServiceBrowserWillSearch:");
  netServiceBrowser_->setHandler(
      [this](ServiceBrowser::Event event, const std::string& name, bool) { browserEvent(event, name); });
  return true;
}

void QuorvatConnection::stopSearchingForService() {
  if (!netServiceBrowser_) return;
  logDebugMessage("QuorvatConnection:stopSearchingForService");
  // Released on the next turn: this may run inside one of the browser's own calls.
  std::shared_ptr<ServiceBrowser> gone(std::move(netServiceBrowser_));
  gone->setHandler(nullptr);
  RunLoop::main().post([gone] {});
}

// Only the search is started here. The connection itself follows from browserEvent, if
// quorvatShouldBeConnected_ is set.
void QuorvatConnection::autoReconnect() { searchForServicesOfType(kServiceType, kServiceDomain); }

void QuorvatConnection::browserEvent(ServiceBrowser::Event event, const std::string& name) {
  switch (event) {
    case ServiceBrowser::Event::Found:
      logDebugMessage("QuorvatConnection:didFindService: " + name);
      // Done before the name is compared, because any service found proves that the search runs.
      setSearchProblem("");              // the search works
      if (name != kServiceName) return;  // another program, or another copy of it
      quorvatServiceIsFound_ = true;
      refreshConnectButtonState();
      if (quorvatShouldBeConnected_) {
        logDebugMessage("QuorvatConnection:didFindService: Quorvat found. Starting the connection.");
        // An attempt may already be running here, when the button was pressed before the program
        // was found; connect then carries on with it.
        connect();
      } else {
        logDebugMessage("QuorvatConnection:didFindService: Waiting for user pressing the connect button");
      }
      break;
    case ServiceBrowser::Event::Removed:
      logDebugMessage("QuorvatConnection:didRemoveService: " + name);
      if (name != kServiceName) return;
      // Open channels stay as they are: losing the announcement does not end a link, only the end
      // of a channel does.
      quorvatServiceIsFound_ = false;
      refreshConnectButtonState();
      break;
    case ServiceBrowser::Event::Failed:
      logDebugMessage("QuorvatConnection:didNotSearch: " + name);
      setSearchProblem(name);
      // Without a search the program cannot be found: the attempt ends (the status
      // line says why).
      if (isConnecting_ && !clientSide_) endAttempt("");
      break;
  }
}

// ---- Connecting

void QuorvatConnection::connect() {
  logDebugMessage("QuorvatConnection:connect:");
  isConnecting_ = true;
  telescopeIsAlive_ = false;
  attemptProblem_.clear();
  // A second call within one attempt keeps the running timer, so the time counts from the first
  // call. A program found 10 seconds after the button was pressed has 5 seconds left to identify
  // itself.
  if (!attemptTimer_) {
    std::weak_ptr<bool> alive = alive_;
    attemptTimer_ = Timer::schedule(
        kAttemptTime, false,
        [this, alive](Timer&) {
          if (alive.lock()) attemptTimedOut();
        },
        RunLoop::main());
  }
  refreshConnectButtonState();
  // With the sending channel there already, the service needs no second resolving.
  if (clientSide_) return;
  // An earlier search may have failed to start, so it is tried once more before the attempt is
  // given up.
  if (!netServiceBrowser_) searchForServicesOfType(kServiceType, kServiceDomain);
  if (!netServiceBrowser_) {
    endAttempt("");  // the status line says why the search cannot run
    return;
  }
  if (!quorvatServiceIsFound_) return;  // connected to when it is found
  // The listening side accepts peers from this set only, so addresses of an earlier attempt must
  // not stay in it.
  desktopAddresses_.clear();
  std::weak_ptr<bool> alive = alive_;
  // The answer arrives in serviceResolved, which allows for several answers with different
  // addresses.
  bool resolving = netServiceBrowser_->resolve(kServiceName, [this, alive](const ResolvedService& service) {
    if (alive.lock()) serviceResolved(service);
  });
  if (!resolving) {
    logLine("QuorvatConnection: the desktop program's service cannot be resolved");
    endAttempt(localized(kProgramUnresolved));
  }
}

void QuorvatConnection::cancelAttemptTimer() {
  if (attemptTimer_) attemptTimer_->invalidate();
  attemptTimer_.reset();
}

void QuorvatConnection::attemptTimedOut() {
  // The timer fires once and has done so, so it is only let go. While the pointer is set, connect
  // would not start a new one.
  attemptTimer_.reset();
  if (!isConnecting_ || telescopeIsAlive_) return;
  if (!quorvatServiceIsFound_) {
    // Still looked for: found later, it is connected to while the link is wanted.
    endAttempt(localized(kProgramNotFound));
    return;
  }
  // Found but silent: no new attempt behind the user's back.
  quorvatShouldBeConnected_ = false;
  endAttempt(localized(kProgramSilent));
}

// Ends an attempt without touching quorvatShouldBeConnected_, so the caller decides whether a
// program found later is connected to. An empty reason is for cases where searchProblem_ already
// explains the failure.
void QuorvatConnection::endAttempt(const std::string& reason) {
  cancelAttemptTimer();
  if (!reason.empty()) logLine("QuorvatConnection: no link: %s", reason.c_str());
  // Noted before dropChannels, which empties both pointers.
  const bool hadChannels = clientSide_ || serverSide_;
  dropChannels();
  isConnecting_ = false;
  telescopeIsAlive_ = false;
  // The base method is named explicitly, because the override would also run disconnect and report
  // a lost link.
  if (isConnected()) Connection::hasDisconnected();
  // The search stopped once the channels were up; the program is looked for again.
  if (hadChannels) {
    // The new search has to find the program again; with the old flag, connect would resolve a
    // service this search has not seen.
    quorvatServiceIsFound_ = false;
    searchForServicesOfType(kServiceType, kServiceDomain);
  }
  attemptProblem_ = reason;
  refreshConnectButtonState();
}

void QuorvatConnection::serviceResolved(const ResolvedService& service) {
  // A computer on several networks answers from any of its addresses.
  desktopAddresses_.insert(service.address);
  // A later answer widens the accepted set even when the listening side is already running. With
  // two answers, the first opens the channel and the second only adds its address.
  if (serverSide_) serverSide_->setAcceptedPeers(desktopAddresses_);
  if (clientSide_ || !isConnecting_) return;
  logLine("QuorvatConnection: the desktop program is at %s port %u", service.address.c_str(), service.port);
  clientSide_ = std::make_unique<ClientSide>(service.address, service.port, RunLoop::main());
  clientSide_->setDelegate(this);
  // Needed before clientSideConnected, which publishes this name and sends it to the program. A
  // device called "Tablet" becomes "Tablet (0)".
  serverSideName_ = deviceName() + " (0)";
}

void QuorvatConnection::clientSideConnected() {
  logDebugMessage("QuorvatConnection:clientSideConnected:");
  // The listening side must exist before the command below, since the program answers it by
  // connecting to that name.
  if (!serverSide_) {
    serverSide_ = std::make_unique<ServerSide>(serverSideName_, RunLoop::main());
    serverSide_->setAcceptedPeers(desktopAddresses_);
    serverSide_->setDelegate(this);
  }
  sendCommandDictionary({{"command", "connectToDevice"}, {"deviceName", serverSideName_}});
  isConnecting_ = true;
  refreshConnectButtonState();
}

void QuorvatConnection::serverSideConnected() {
  logDebugMessage("QuorvatConnection:serverSideConnected");
  hasConnected();
  refreshConnectButtonState();
  // The request leaves on the sending channel. The answer comes in through
  // serverSideDidReceiveData and the protocol, which calls reportTelescopeHasConnected.
  sendCommandDictionary({{"command", "identificationRequest"}});
}

void QuorvatConnection::hasConnected() {
  logDebugMessage("QuorvatConnection:hasConnected: Quorvat hasConnected");
  stopSearchingForService();
  // Both channels are up, but the program has not said who it is yet.
  Connection::hasDisconnected();
  // Keeps the button disabled until the identification. The attempt timer still runs, so a program
  // that stays silent now is given up too.
  isConnecting_ = true;
}

void QuorvatConnection::reportTelescopeHasConnected() {
  logDebugMessage("QuorvatConnection:reportTelescopeHasConnected:");
  if (telescopeIsAlive_) return;  // a second identification: the observers know already
  cancelAttemptTimer();
  attemptProblem_.clear();
  // The constructor reads this at the next start and then connects as soon as the program is
  // found.
  settings().setObject(kDefaultTelescopeConnectionType, Value("quorvat"));
  // The manager first: an observer asking telescopeIsConnected from there still gets NO.
  if (connectionManager()) connectionManager()->connectionHasConnected(*this);
  isConnecting_ = false;
  Connection::hasConnected();
  // Set before the report below, so an observer asking telescopeIsConnected from there gets YES.
  telescopeIsAlive_ = true;
  Connection::reportTelescopeHasConnected();
  refreshConnectButtonState();
}

// ---- Losing the link

void QuorvatConnection::clientSideDisconnected() {
  logDebugMessage("QuorvatConnection:clientSideDisconnected:");
  hasDisconnected();
}

void QuorvatConnection::serverSideDisconnected() {
  logDebugMessage("QuorvatConnection:serverSideDisconnected");
  hasDisconnected();
}

void QuorvatConnection::hasDisconnected() {
  logDebugMessage("QuorvatConnection:hasDisconnected:");
  // Noted first, because disconnect clears both flags. Only a link lost before the identification
  // gets the message below.
  const bool duringAttempt = isConnecting_ && !telescopeIsAlive_;
  Connection::hasDisconnected();
  if (telescopeProtocol_) telescopeProtocol_->resetOperationStates();
  // disconnect tells the notification centre; the manager hears it after.
  disconnect();
  if (duringAttempt) {
    attemptProblem_ = localized(kProgramHungUp);
    // disconnect has refreshed the page already, but before this reason was set.
    refreshConnectButtonState();
  }
  if (connectionManager()) connectionManager()->connectionHasDisconnected(*this);
}

void QuorvatConnection::dropChannels() {
  clientSide_.reset();
  serverSide_.reset();
}

// Leaves quorvatShouldBeConnected_ alone, so the search restarted here reconnects while the link
// is wanted. A caller who wants the link to stay down clears that flag first, as
// connectButtonPressed does.
void QuorvatConnection::disconnect() {
  logDebugMessage("QuorvatConnection:disconnect:");
  cancelAttemptTimer();
  dropChannels();
  isConnecting_ = false;
  Connection::hasDisconnected();
  // A program no longer linked is no longer there to drive the telescope.
  telescopeIsAlive_ = false;
  quorvatServiceIsFound_ = false;
  Connection::reportTelescopeHasDisconnected();
  searchForServicesOfType(kServiceType, kServiceDomain);
  refreshConnectButtonState();
}

void QuorvatConnection::reportTelescopeCouldNotConnect() {
  disconnect();
  // Written after disconnect, whose refresh replaces statusText_. The button is then set directly,
  // since refreshConnectButtonState would overwrite this text again.
  statusText_ = localized(kTelescopeNotFound);
  if (statusLabel_) statusLabel_->setText(statusText_);
  telescopeIsAlive_ = false;
  if (connectButton_) {
    connectButton_->setTitle(connectButtonTitle());
    connectButton_->setEnabled(!isConnecting_);
  }
}

void QuorvatConnection::hadATransmissionError() {
  Connection::hadATransmissionError();
  isConnecting_ = false;
  telescopeIsAlive_ = false;
  refreshConnectButtonState();
}

bool QuorvatConnection::sendCommandDictionary(const Value::Dictionary& command) {
  // The NO returned here makes QuorvatProtocol call handleCommandNotSent.
  if (!clientSide_) {
    logLine("QuorvatConnection: no channel to the desktop program: \"%s\" not sent",
            command.get("command").string().c_str());
    return false;
  }
  return clientSide_->sendDictionary(command);
}

// ---- Channel reports without consequence

void QuorvatConnection::clientSideDidSentData() { logDebugMessage("QuorvatConnection:clientSideDidSentData:"); }
void QuorvatConnection::clientSideDidNotSentData() { logDebugMessage("QuorvatConnection:clientSideDidNotSentData:"); }
void QuorvatConnection::clientSideWillSendData() { logDebugMessage("QuorvatConnection:clientSideWillSendData:"); }
void QuorvatConnection::serverSideReceivesData() { logDebugMessage("QuorvatConnection:serverSideReceivesData"); }

void QuorvatConnection::serverSideDidReceiveData(const Value::Dictionary& message) {
  logDebugMessage("QuorvatConnection:serverSideDidReceiveData: " + describe(Value(message)));
  // The cast inside quorvatProtocol holds because the constructor installed a QuorvatProtocol.
  quorvatProtocol()->telescopeHasSentDictionary(message);
}

// ---- The page

void QuorvatConnection::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setClipsToBounds(true);
  root->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->setBackgroundColor(std::nullopt);
  setView(root);

  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  graphics::TextAttributes small = proxy.catalogListSmallFontAttributes();
  statusLabel_ = std::make_shared<ui::Label>();
  statusLabel_->setBackgroundColor(std::nullopt);
  statusLabel_->setTextColor(proxy.textColor());
  statusLabel_->setFont(small.font.value_or(graphics::Font::systemFont(12)));
  statusLabel_->setTextAlignment(graphics::TextAlignment::Center);
  statusLabel_->setNumberOfLines(3);
  // A problem reported before the page was loaded is shown from the start.
  statusLabel_->setText(statusText_);
  root->addSubview(statusLabel_);

  connectButton_ = std::make_shared<ui::Button>();
  connectButton_->setBackgroundColor(std::nullopt);
  connectButton_->setTitleColor(proxy.actuatorColor());
  connectButton_->setFont(small.font.value_or(graphics::Font::systemFont(12)));
  connectButton_->addTarget([this](ui::Control&) { connectButtonPressed(); }, ui::kTouchDown);
  root->addSubview(connectButton_);
  refreshConnectButtonState();
  layoutSubviews();
}

void QuorvatConnection::layoutSubviews() {
  // Without the page there is nothing to place. The label is created before the button, so testing
  // the button covers both.
  if (!isViewLoaded() || !connectButton_) return;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  graphics::Rect b = view()->bounds();
  double w = b.size.width, h = b.size.height;
  if (proxy.isIPad()) {
    // Button and label meet at half the height. In a view of 800 by 600 the button lies at (200,
    // 250) with size 400 by 50, and the label below it at (200, 300) with 400 by 150.
    connectButton_->setFrame({w / 4, h / 2 - 50, w / 2, 50});
    statusLabel_->setFrame({w / 4, h / 2, w / 2, 150});
    return;
  }
  bool landscape = ui::isLandscape(ui::Screen::main().orientation());
  double g = landscape ? 35 : 40;
  double m = proxy.menuItemsMargin();
  // The same meeting line with a smaller button: at height 480 in portrait it reaches from 200 to
  // 240 and the label from 240 to 280. In landscape the label is three button heights tall, 105,
  // but only half the width.
  connectButton_->setFrame({m, h / 2 - g, w - 2 * m, g});
  if (landscape)
    statusLabel_->setFrame({w / 4, h / 2, w / 2, 3 * g});
  else
    statusLabel_->setFrame({m, h / 2, w - 2 * m, g});
}

void QuorvatConnection::viewWillAppear(bool animated) {
  ModalViewContent::viewWillAppear(animated);
  refreshConnectButtonState();
}

void QuorvatConnection::viewDidAppear(bool) { layoutSubviews(); }

void QuorvatConnection::setSearchProblem(const std::string& reason) {
  // Every service found passes an empty reason, so the usual case with nothing to clear ends here
  // without a refresh.
  if (reason.empty() && searchProblem_.empty()) return;
  searchProblem_ =
      reason.empty() ? std::string() : localized("The desktop program cannot be searched for:") + " " + reason + ".";
  refreshConnectButtonState();
}

void QuorvatConnection::refreshConnectButtonState() {
  // Whatever keeps the program from being found stays on show until the search works;
  // else why the last attempt ended, until the next one.
  statusText_ = searchProblem_.empty() ? attemptProblem_ : searchProblem_;
  if (statusLabel_) statusLabel_->setText(statusText_);
  // The status text is kept even without a page, and loadView picks it up.
  if (!connectButton_) return;
  connectButton_->setTitle(connectButtonTitle());
  connectButton_->setEnabled(!isConnecting_);
}

void QuorvatConnection::connectButtonPressed() {
  if (isConnected()) {
    // No reconnection at the next start until the user connects again.
    settings().setObject(kDefaultTelescopeConnectionType, Value(""));
    quorvatShouldBeConnected_ = false;
    attemptProblem_.clear();
    // The wish for the link is dropped before this call, otherwise the search restarted by
    // disconnect would bring the link back.
    disconnect();
  } else {
    // Set before connect, so that a program appearing after the attempt has timed out is still
    // connected to.
    quorvatShouldBeConnected_ = true;
    connect();
  }
}

}  // namespace velmora
