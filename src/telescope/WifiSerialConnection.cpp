/*
 * Runs a TCP link for the mount protocol and the page that edits and shows it. An attempt goes
 * from connect, through a name lookup if needed, to openStream; stream events then arrive in
 * handleEvent, which passes bytes to the protocol and drains the queue of commands. An open stream
 * is not yet a live telescope: hasConnected starts the mount check, and the protocol's answer
 * comes back as one of the two report calls. Closing goes through closeStream, which drops unsent
 * data, and hasDisconnected, which resets the shared state and clears the status text, so a text
 * meant to stay is set after it. The page is optional: the link works from the stored values while
 * no view is loaded.
 */
#include "telescope/WifiSerialConnection.h"

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostResolver.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "telescope/TelescopeNames.h"
#include "telescope/TelescopeProtocolSelector.h"

namespace velmora {

namespace {

constexpr const char* kCouldNotConnect =
    "Could not connect.\nCheck the port and ip address. Check that you are connected to the Wi-Fi serial network.";
constexpr const char* kWifiTelescopeNotFound =
    "Telescope not found. The wifi seems correct. Check the serial line and that the telescope is switched on.";
constexpr const char* kInterfaceNotFound = "The Wi-Fi serial interface cannot be found on the network";

SettingsManager& wifiSettings() { return SettingsManager::sharedManager(); }

// "Connection refused" reads "connection refused" after a colon.
std::string lowercaseFirst(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// A stored or typed port: 1 to 65535, else nothing.
unsigned validPort(double value) { return value >= 1 && value <= 65535 ? static_cast<unsigned>(value) : 0; }

}  // namespace

// An empty stored address or a port outside 1 to 65535 gives way to the default, so ipAddress_ is
// never empty and port_ is valid from the start. The protocol is made here too, so it exists
// before the page is first shown.
WifiSerialConnection::WifiSerialConnection() {
  setTitle(localized("Wifi"));
  setHasBackButton(true);
  std::string address = wifiSettings().objectForKey(kWifiSerialIpAddress).string();
  ipAddress_ = address.empty() ? kDefaultAddress : address;
  unsigned port = validPort(static_cast<double>(wifiSettings().integerForKey(kWifiSerialPort)));
  port_ = port ? port : kDefaultPort;
  protocolIndex_ = static_cast<int>(wifiSettings().integerForKey(kWifiTelescopeProtocol));
  sendLocationFlag_ = wifiSettings().boolForKey(kWifiConnectionAutoSendsLocation);
  createProtocolIfNeeded();
}

WifiSerialConnection::~WifiSerialConnection() {
  // The timers' callbacks use this object, so they are stopped before its members go.
  if (reconnectionTimer_) reconnectionTimer_->invalidate();
  if (mountCheckTimer_) mountCheckTimer_->invalidate();
  stream_.reset();
  if (telescopeProtocol_) {
    telescopeProtocol_->stopTimeout();
    // The protocol is held by the base class and so outlives this destructor's body; its pointer
    // back is cleared before this part of the object is gone.
    telescopeProtocol_->setConnection(nullptr);
  }
}

void WifiSerialConnection::createProtocolIfNeeded() {
  int index = static_cast<int>(wifiSettings().integerForKey(kWifiTelescopeProtocol));
  if (!telescopeProtocol_ || telescopeProtocol_->index() != index) {
    std::unique_ptr<TelescopeProtocol> protocol = TelescopeProtocol::protocolWithIndex(static_cast<unsigned>(index));
    // An index past the list (a damaged setting) keeps the first protocol.
    if (!protocol) protocol = TelescopeProtocol::protocolWithIndex(0);
    // With a damaged setting of 99 the held protocol 0 differs from 99 at every call, and a new
    // protocol 0 is made each time. This second comparison keeps the held one, and with it the
    // state of its running exchange.
    if (!telescopeProtocol_ || telescopeProtocol_->index() != protocol->index())
      telescopeProtocol_ = std::move(protocol);
  }
  telescopeProtocol_->setConnection(this);
}

bool WifiSerialConnection::telescopeIsMoving() const {
  return telescopeProtocol_ && telescopeProtocol_->telescopeIsMoving();
}
bool WifiSerialConnection::canStopGoto() const { return telescopeProtocol_ && telescopeProtocol_->canStopGoto(); }
bool WifiSerialConnection::canSetPositionAndTime() const {
  return telescopeProtocol_ && telescopeProtocol_->canSetPositionAndTime();
}

std::string WifiSerialConnection::connectButtonTitle() const {
  // Tested first because the TCP link can be up while the mount check still runs; the button must
  // not say "Connected" yet.
  if (isConnecting_) return localized("Connecting...");
  return localized(isConnected() ? "Connected" : "Connect");
}

// ---- Attempts

void WifiSerialConnection::connect() {
  // Takes in what is typed in the fields, so an edit counts without leaving the page first.
  recollectEditedValues();
  logDebugMessage(formatText("WifiSerialConnection:connect ipAddress=%s port=%u", ipAddress_.c_str(), port_));
  isConnecting_ = true;
  telescopeIsAlive_ = false;
  // A retry leaves the reason of the attempt before it on show.
  if (connectionRetryCounter_ == 0) setStatusText("");
  refreshConnectButtonState();
  // The old stream and any lookup still held are dropped before the new attempt, so one attempt is
  // held at a time.
  closeStream();
  resolution_.reset();
  if (isNumericAddress(ipAddress_)) {
    openStream(ipAddress_);
    return;
  }
  // A host name ("mount.local"): looked up off the run loop, then connected to.
  resolution_ = HostResolution::start(
      ipAddress_, RunLoop::main(),
      [this, name = ipAddress_](const std::optional<std::string>& address, const std::string& error) {
        resolution_.reset();
        if (address) {
          logDebugMessage("WifiSerialConnection:connect " + name + " is " + *address);
          openStream(*address);
          return;
        }
        logLine("WifiSerialConnection: the name %s cannot be resolved: %s", name.c_str(), error.c_str());
        // A name that does not resolve ends the whole series: the timer is stopped and the counter
        // returns to 0, whereas a refused connection waits for its next retry.
        if (reconnectionTimer_) reconnectionTimer_->invalidate();
        reconnectionTimer_.reset();
        connectionRetryCounter_ = 0;
        isConnecting_ = false;
        telescopeIsAlive_ = false;
        setStatusText(localized("Could not find") + " " + name + ": " + lowercaseFirst(error) + ".");
        refreshConnectButtonState();
      });
}

void WifiSerialConnection::openStream(const std::string& address) {
  // The cast loses nothing, since validPort and the default keep port_ within 1 to 65535.
  stream_ = TcpStream::open(address, static_cast<std::uint16_t>(port_), RunLoop::main());
  if (!stream_) {
    isConnecting_ = false;
    telescopeIsAlive_ = false;
    refreshConnectButtonState();
    setStatusText(localized(kCouldNotConnect));
    logLine("WifiSerialConnection: no connection can be made to %s port %u", address.c_str(), port_);
    return;
  }
  stream_->setHandler([this](TcpStream&, TcpStream::Event event) { handleEvent(event); });
  // Started once the address is known, so the time a name lookup takes is not part of the retry
  // interval.
  if (!reconnectionTimer_)
    reconnectionTimer_ = Timer::schedule(
        kRetryInterval, false, [this](Timer&) { timeoutOnConnection(); }, RunLoop::main());
}

std::string WifiSerialConnection::couldNotConnectText(const std::string& reason) const {
  return localized("Could not connect to") + " " + ipAddress_ + ":" + std::to_string(port_) + ": " +
         lowercaseFirst(reason) + ".";
}

// Runs one interval after an attempt was opened. With a numeric address that never answers, the
// firings at about 2, 4 and so on to 20 seconds start the ten retries and take the counter from 0
// to 10; the firing at about 22 seconds gives up.
void WifiSerialConnection::timeoutOnConnection() {
  // The fired timer is let go first: openStream schedules a new one only when none is held, so
  // keeping it would end the retries.
  reconnectionTimer_.reset();
  if (connectionRetryCounter_ >= kMaximumRetries) {
    logLine("WifiSerialConnection: no adapter at %s port %u, giving up", ipAddress_.c_str(), port_);
    // The last attempt is closed too: nothing may open behind the user's back. The
    // reason stays on the page.
    std::string reason = statusText_.empty() ? couldNotConnectText(localized("no answer")) : statusText_;
    closeStream();
    hasDisconnected();
    setStatusText(reason);
    refreshConnectButtonState();
    return;
  }
  if (isConnected()) return;
  logDebugMessage("timeoutOnConnection:Retrying");
  closeStream();
  connect();
  ++connectionRetryCounter_;
}

void WifiSerialConnection::disconnect() {
  // The lookup and the timer go before the stream, as either could otherwise start a new attempt
  // after the user has ended it.
  resolution_.reset();
  if (reconnectionTimer_) reconnectionTimer_->invalidate();
  reconnectionTimer_.reset();
  logDebugMessage("WifiSerialConnection:disconnect");
  closeStream();
  hasDisconnected();
}

// Unsent commands are dropped with the stream, including the rest of one partly written, so that a
// new link cannot begin in the middle of a command. Space counts as unavailable until the next
// stream reports its own.
void WifiSerialConnection::closeStream() {
  stream_.reset();
  spaceAvailable_ = false;
  outData_.clear();
  outDataPtr_ = 0;
}

// ---- Stream events

void WifiSerialConnection::handleEvent(TcpStream::Event event) {
  switch (event) {
    case TcpStream::Event::Opened: hasConnected(); break;
    case TcpStream::Event::HasBytesAvailable: {
      std::uint8_t buffer[kChunkSize];
      // At most 20 bytes are taken per event, so a longer reply reaches the protocol in pieces,
      // which it has to join. A result of zero or less passes nothing on.
      ssize_t n = stream_->read(buffer, sizeof buffer);
      if (n > 0 && telescopeProtocol_) telescopeProtocol_->telescopeHasSentData(buffer, static_cast<std::size_t>(n));
      break;
    }
    case TcpStream::Event::HasSpaceAvailable:
      spaceAvailable_ = true;
      processHasSpaceAvailable();
      break;
    case TcpStream::Event::ErrorOccurred: {
      // Read before hadATransmissionError, which destroys the stream holding it.
      std::string description = stream_ ? stream_->errorDescription() : std::string();
      logDebugMessage("WifiSerialConnection:handleEvent:NSStreamEventErrorOccurred " + description);
      logLine("WifiSerialConnection: link error: %s", description.c_str());
      // Before the link was made the reason is the connection's (refused, no route...).
      setStatusText(isConnected() || description.empty() ? localized(kInterfaceNotFound)
                                                         : couldNotConnectText(description));
      hadATransmissionError();
      break;
    }
    case TcpStream::Event::EndEncountered:
      logLine("WifiSerialConnection: the adapter closed the link");
      closeStream();
      hasDisconnected();
      break;
  }
}

bool WifiSerialConnection::sendCommandString(const std::string& command) {
  logDebugMessage("WifiSerialConnection:sendCommandString: " + command);
  return sendData(reinterpret_cast<const std::uint8_t*>(command.data()), command.size());
}

bool WifiSerialConnection::sendCommandData(const std::vector<std::uint8_t>& command) {
  std::string hex = "<";
  for (std::size_t i = 0; i < command.size(); ++i) {
    // Groups the log by four bytes: 01 02 03 04 05 reads "<01020304 05>".
    if (i && i % 4 == 0) hex += ' ';
    hex += formatText("%02x", command[i]);
  }
  logDebugMessage("WifiSerialConnection:sendCommandData: " + hex + ">");
  return sendData(command.data(), command.size());
}

bool WifiSerialConnection::sendData(const std::uint8_t* bytes, std::size_t size) {
  // Commands are refused, not kept, until the stream is open, so none waits from before the link.
  if (!stream_ || !stream_->isOpen()) return false;
  // An empty command counts as sent but stays out of the queue, where it would use up a space
  // event for nothing.
  if (size == 0) return true;
  outData_.emplace_back(bytes, bytes + size);
  // If the stream had already reported space while the queue was empty, no further event need
  // come, so the first chunk is written at once.
  if (spaceAvailable_) processHasSpaceAvailable();
  return true;
}

// Makes one write of at most 20 bytes from the oldest command. A command of 50 bytes takes three
// writes, 20, 20 and 10, if each is accepted in full, and the next command starts with a write of
// its own.
void WifiSerialConnection::processHasSpaceAvailable() {
  if (outData_.empty() || !stream_) return;
  const std::vector<std::uint8_t>& head = outData_.front();
  std::size_t count = std::min(kChunkSize, head.size() - outDataPtr_);
  ssize_t written = stream_->write(head.data() + outDataPtr_, count);
  // One report of space pays for one write. Cleared before the callbacks below, so a command sent
  // from hasSentData is queued and waits for the next event.
  spaceAvailable_ = false;
  if (written < 0) {
    logLine("WifiSerialConnection: a command could not be written");
    // The protocol learns first which exchange died, then the link goes.
    if (telescopeProtocol_) telescopeProtocol_->handleCommandNotSent();
    hadATransmissionError();
    return;
  }
  isSendingData();
  // Advances by what the stream accepted, which may be less than asked: after 12 of 20 bytes the
  // next write starts at byte 12.
  outDataPtr_ += static_cast<std::size_t>(written);
  if (outDataPtr_ == head.size()) {
    outData_.pop_front();
    outDataPtr_ = 0;
    if (outData_.empty()) hasSentData();
  }
}

// ---- Link states

void WifiSerialConnection::hasConnected() {
  logDebugMessage("WifiSerialConnection:hasConnected");
  Connection::hasConnected();
  // Stays true although TCP is up, which keeps the button disabled until the mount has answered or
  // failed to.
  isConnecting_ = true;
  refreshConnectButtonState();
  // Restarted on each opening, so that a check left from an earlier link cannot run on this one.
  if (mountCheckTimer_) mountCheckTimer_->invalidate();
  mountCheckTimer_ = Timer::schedule(
      kMountCheckDelay, false,
      [this](Timer&) {
        mountCheckTimer_.reset();
        if (telescopeProtocol_) telescopeProtocol_->checkIfTelescopeIsAnswering();
      },
      RunLoop::main());
}

// Called when the mount has answered. The connection states and the page are brought up to date
// before the location is sent, so that command goes out on a link already marked alive.
void WifiSerialConnection::reportTelescopeHasConnected() {
  logDebugMessage("WifiSerialConnection:reportTelescopeHasConnected");
  wifiSettings().setObject(kDefaultTelescopeConnectionType, Value("wifiSerial"));
  if (connectionManager()) connectionManager()->connectionHasConnected(*this);
  isConnecting_ = false;
  telescopeIsAlive_ = true;
  Connection::reportTelescopeHasConnected();
  setStatusText("");
  refreshConnectButtonState();
  if (telescopeProtocol_ && telescopeProtocol_->canSetPositionAndTime() &&
      wifiSettings().boolForKey(kWifiConnectionAutoSendsLocation))
    telescopeProtocol_->setPresentLocation();
}

void WifiSerialConnection::reportTelescopeCouldNotConnect() {
  logLine("WifiSerialConnection: the mount does not answer");
  // Also stops the retry timer, so a silent mount behind a working adapter is not tried again. The
  // text follows because disconnecting clears it.
  disconnect();
  setStatusText(localized(kWifiTelescopeNotFound));
  telescopeIsAlive_ = false;
  refreshConnectButtonState();
}

void WifiSerialConnection::hasDisconnected() {
  logDebugMessage("WifiSerialConnection:hasDisconnected");
  // A mount check still waiting belongs to the link that is gone.
  if (mountCheckTimer_) mountCheckTimer_->invalidate();
  mountCheckTimer_.reset();
  Connection::hasDisconnected();
  Connection::reportTelescopeHasDisconnected();
  // The next series of attempts gets its full number of retries.
  connectionRetryCounter_ = 0;
  if (telescopeProtocol_) telescopeProtocol_->resetOperationStates();
  isConnecting_ = false;
  telescopeIsAlive_ = false;
  setStatusText("");
  refreshConnectButtonState();
  // Told last, when the flags, the protocol and the page already show the link as gone.
  if (connectionManager()) connectionManager()->connectionHasDisconnected(*this);
}

void WifiSerialConnection::hadATransmissionError() {
  telescopeIsAlive_ = false;
  // Taken before hasDisconnected changes it; it separates a lost link from an attempt that never
  // opened.
  bool wasUp = isConnected();
  // An attempt that failed while retries run is followed by the next one: the page keeps
  // showing "Connecting..." until the last has failed.
  isConnecting_ = !wasUp && reconnectionTimer_ != nullptr;
  // A link that failed is closed, and said to be lost, rather than shown connected.
  closeStream();
  if (wasUp) {
    // Carries the reason over hasDisconnected, which would leave the page blank.
    std::string status = statusText_;
    hasDisconnected();
    setStatusText(status);
  }
  refreshConnectButtonState();
}

// ---- The page

void WifiSerialConnection::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setClipsToBounds(true);
  root->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->setBackgroundColor(std::nullopt);
  // createLayout adds its controls to view(), so the root has to be set first.
  setView(root);
  connectionRetryCounter_ = 0;
  createLayout();
}

void WifiSerialConnection::createLayout() {
  statusLabel_ = std::make_shared<ui::Label>();
  statusLabel_->setBackgroundColor(std::nullopt);
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  graphics::TextAttributes small = proxy.catalogListSmallFontAttributes();
  statusLabel_->setTextColor(proxy.textColor());
  statusLabel_->setFont(small.font.value_or(graphics::Font::systemFont(12)));
  statusLabel_->setTextAlignment(graphics::TextAlignment::Center);
  statusLabel_->setNumberOfLines(3);
  // The link may have run before the page was loaded; this shows the text it left.
  statusLabel_->setText(statusText_);
  ui::View& root = *view();
  root.addSubview(statusLabel_);

  connectButton_ = std::make_shared<ui::Button>();
  connectButton_->setBackgroundColor(std::nullopt);
  connectButton_->setTitleColor(proxy.actuatorColor());
  connectButton_->setFont(small.font.value_or(graphics::Font::systemFont(12)));
  connectButton_->addTarget([this](ui::Control&) { connectButtonPressed(); }, ui::kTouchDown);
  root.addSubview(connectButton_);

  auto field = [&root](ConnectionEditorField::Type type, const char* legend) {
    auto f = std::make_shared<ConnectionEditorField>();
    f->setType(type);
    f->setLegendText(localized(legend));
    root.addSubview(f);
    return f;
  };
  ipAddressField_ = field(ConnectionEditorField::Type::Address, "IP address");
  ipAddressField_->setStringValue(ipAddress_);
  portField_ = field(ConnectionEditorField::Type::Number, "Port number");
  // A float holds whole numbers of this size exactly, so the port is shown unchanged.
  portField_->setFloatValue(static_cast<float>(port_));
  sendsLocationField_ = field(ConnectionEditorField::Type::Action, "Send location");
  sendsLocationField_->setStringValue(localized(sendLocationFlag_ ? "Yes" : "No"));
  sendsLocationField_->setAction([this](ConnectionEditorField&) { sendsLocationFieldTouched(); });
  protocolField_ = field(ConnectionEditorField::Type::Action, "Protocol");
  protocolField_->setStringValue(TelescopeProtocol::protocolNameForIndex(static_cast<unsigned>(protocolIndex_)));
  protocolField_->setAction([this](ConnectionEditorField&) { protocolFieldTouched(); });
  refreshConnectButtonState();
  layoutSubviews();
}

void WifiSerialConnection::layoutSubviews() {
  // The protocol field is the last control createLayout makes, so once it exists the others do
  // too.
  if (!isViewLoaded() || !protocolField_) return;
  // Rows 0 to 3 the fields, row 5 the button, row 6 the status (100 points high).
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  double margin = proxy.menuItemsMargin();
  graphics::Rect b = view()->bounds();
  bool pad = proxy.isIPad();
  bool portrait = b.size.width <= b.size.height;
  double rowHeight, x, width, top;
  if (pad) {
    rowHeight = 50;
    x = b.size.width / 4;
    width = b.size.width / 2;
    // On a pad of 1024 by 768, top is (768 - 350 - 200) / 2 = 109: the fields start at 109, 159,
    // 209 and 259, the button at 359 after an empty row, and the status at 409.
    top = (b.size.height - (portrait ? 252 : 350) - 4 * rowHeight) / 2;
  } else if (portrait) {
    rowHeight = 40;
    x = margin;
    width = b.size.width - 2 * margin;
    top = (b.size.height - 211 - 4 * rowHeight) / 2;
  } else {
    rowHeight = 35;
    x = proxy.iconContainerSize();
    width = b.size.width - 2 * margin - proxy.topScreenGapSize() - proxy.iconContainerSize();
    top = (b.size.height - 162 - 4 * rowHeight) / 2;
  }
  ConnectionEditorField* fields[] = {ipAddressField_.get(), portField_.get(), sendsLocationField_.get(),
                                     protocolField_.get()};
  for (int i = 0; i < 4; ++i) fields[i]->setFrame({x, top + i * rowHeight, width, rowHeight});
  connectButton_->setFrame({x, top + 5 * rowHeight, width, rowHeight});
  statusLabel_->setFrame({x, top + 6 * rowHeight, width, 100});
}

void WifiSerialConnection::viewWillAppear(bool animated) {
  ModalViewContent::viewWillAppear(animated);
  // A protocol chosen on the pushed list is taken up here, before the page is seen again;
  // viewDidAppear then renews the name in its field.
  createProtocolIfNeeded();
}

void WifiSerialConnection::viewDidAppear(bool) {
  protocolIndex_ = static_cast<int>(wifiSettings().integerForKey(kWifiTelescopeProtocol));
  if (protocolField_)
    protocolField_->setStringValue(TelescopeProtocol::protocolNameForIndex(static_cast<unsigned>(protocolIndex_)));
  layoutSubviews();
}

void WifiSerialConnection::viewWillDisappear(bool) { recollectEditedValues(); }

// Without a loaded view there are no fields to read, and the stored settings stay as they are.
void WifiSerialConnection::recollectEditedValues() {
  if (!isViewLoaded()) return;
  std::string address = ipAddressField_->stringValue();
  if (!address.empty()) ipAddress_ = address;
  unsigned port = validPort(portField_->floatValue());
  // An empty address or a port such as 0 or 70000 is ignored: the value in use is kept and stored
  // again, while the field still shows what was typed.
  if (port) port_ = port;
  wifiSettings().setObject(kWifiSerialIpAddress, Value(ipAddress_));
  wifiSettings().setInteger(kWifiSerialPort, port_);
  wifiSettings().setBool(kWifiConnectionAutoSendsLocation, sendLocationFlag_);
}

void WifiSerialConnection::connectButtonPressed() {
  if (isConnecting_) return;  // the button is disabled: an attempt is under way
  if (isConnected()) {
    // The stored kind is cleared only for a disconnection asked for here; hasDisconnected leaves
    // it alone when a link is lost.
    wifiSettings().setObject(kDefaultTelescopeConnectionType, Value(""));
    disconnect();
  } else {
    connect();
  }
}

void WifiSerialConnection::sendsLocationFieldTouched() {
  // Changes the flag in memory only; it is stored on the next connect or when the page is left.
  sendLocationFlag_ = !sendLocationFlag_;
  if (sendsLocationField_) sendsLocationField_->setStringValue(localized(sendLocationFlag_ ? "Yes" : "No"));
}

void WifiSerialConnection::protocolFieldTouched() { pushContentView(std::make_shared<TelescopeProtocolSelector>()); }

void WifiSerialConnection::refreshConnectButtonState() {
  // The link calls this at each change of state, also before the page has been loaded.
  if (!connectButton_) return;
  connectButton_->setTitle(connectButtonTitle());
  connectButton_->setEnabled(!isConnecting_);
}

void WifiSerialConnection::setStatusText(const std::string& text) {
  // Kept even without a label, since createLayout, timeoutOnConnection and hadATransmissionError
  // read it later.
  statusText_ = text;
  if (statusLabel_) statusLabel_->setText(text);
}

}  // namespace velmora
