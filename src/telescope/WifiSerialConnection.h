#pragma once
// The link to a mount through a Wi-Fi-to-serial adapter: a TCP connection whose bytes
// the adapter passes to and from the mount's serial port.
//
// Contents
//   settings mirror      ipAddress, port, protocolIndex, sendLocationFlag (read at creation)
//   connect / disconnect / connectButtonPressed
//   sendCommandString / sendCommandData   queued in order, written 20 bytes at a time
//   page                 a panel page with a back button: the address, port,
//                        send-location and protocol fields, the connect button and the
//                        status text; the protocol field pushes the protocol list onto
//                        the panel, and the page takes the chosen protocol when it shows
//                        again; leaving the page stores the edited values
//
// Connecting has two stages: the TCP connection opens (retried every 2.0 s, eleven
// attempts in all); then, 1.0 s later, the protocol's mount check runs, and only a
// mount that answers makes the link alive: "wifiSerial" is stored as the connection
// kind, the manager is told and, when asked for, the site goes to the mount. A link
// that errs or hangs up is closed and reported lost. The address may be a host name
// ("mount.local"), looked up off the run loop before each attempt; one that does not
// resolve says so. The reason of a failed attempt ("Could not connect to
// 192.168.0.10:4030: connection refused.") stays in the status text after the last
// attempt. Main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HostResolver.h"
#include "platform/net/TcpStream.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "telescope/Connection.h"
#include "telescope/ConnectionEditorField.h"

namespace velmora {

class Timer;

class WifiSerialConnection : public Connection {
 public:
  static constexpr double kRetryInterval = 2.0;    // seconds between attempts
  static constexpr int kMaximumRetries = 10;       // after the first attempt
  static constexpr double kMountCheckDelay = 1.0;  // seconds after the link opens
  static constexpr std::size_t kChunkSize = 20;    // bytes per read and per write
  static constexpr std::uint16_t kDefaultPort = 4030;
  static constexpr const char* kDefaultAddress = "10.0.0.1";

  WifiSerialConnection();
  ~WifiSerialConnection() override;

  const std::string& ipAddress() const { return ipAddress_; }
  unsigned port() const { return port_; }
  int protocolIndex() const { return protocolIndex_; }
  bool sendLocationFlag() const { return sendLocationFlag_; }
  bool isConnecting() const { return isConnecting_; }
  bool telescopeIsAlive() const { return telescopeIsAlive_; }
  int connectionRetryCounter() const { return connectionRetryCounter_; }
  const std::string& statusText() const { return statusText_; }
  // The button's title: "Connecting...", "Connected" or "Connect".
  std::string connectButtonTitle() const;

  void createProtocolIfNeeded() override;
  void connect() override;
  void disconnect() override;

  bool canControlTelescope() const override { return true; }
  bool telescopeIsConnected() const override { return telescopeIsAlive_; }
  bool telescopeIsMoving() const override;
  bool canStopGoto() const override;
  bool canSetPositionAndTime() const override;
  bool canReportTelescopeMotion() const override { return true; }

  void hasConnected() override;
  void hasDisconnected() override;
  void hadATransmissionError() override;
  void reportTelescopeHasConnected() override;
  void reportTelescopeCouldNotConnect() override;

  // False on a closed link; otherwise queued after what waits (nothing is replaced).
  bool sendCommandString(const std::string& command) override;
  bool sendCommandData(const std::vector<std::uint8_t>& command) override;

  // ---- The page
  void loadView() override;
  void layoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Takes the edited address and port and stores them with the send-location choice.
  void recollectEditedValues();
  void connectButtonPressed();
  void sendsLocationFieldTouched();
  // Pushes a new protocol list onto the panel showing the page.
  void protocolFieldTouched();
  ConnectionEditorField* ipAddressField() const { return ipAddressField_.get(); }
  ConnectionEditorField* portField() const { return portField_.get(); }
  ConnectionEditorField* sendsLocationField() const { return sendsLocationField_.get(); }
  ConnectionEditorField* protocolField() const { return protocolField_.get(); }
  ui::Button* connectButton() const { return connectButton_.get(); }

 private:
  bool sendData(const std::uint8_t* bytes, std::size_t size);
  void handleEvent(TcpStream::Event event);
  void processHasSpaceAvailable();
  void timeoutOnConnection();
  void openStream(const std::string& address);
  std::string couldNotConnectText(const std::string& reason) const;
  void closeStream();
  void refreshConnectButtonState();
  void setStatusText(const std::string& text);
  void createLayout();

  std::unique_ptr<TcpStream> stream_;
  std::unique_ptr<HostResolution> resolution_;  // a host name being looked up
  bool spaceAvailable_ = false;
  std::deque<std::vector<std::uint8_t>> outData_;  // commands waiting, oldest first
  std::size_t outDataPtr_ = 0;                     // bytes of the oldest already written
  std::string ipAddress_;
  unsigned port_ = kDefaultPort;
  int protocolIndex_ = 0;
  bool sendLocationFlag_ = false;
  bool telescopeIsAlive_ = false;
  bool isConnecting_ = false;
  int connectionRetryCounter_ = 0;
  std::shared_ptr<Timer> reconnectionTimer_;
  std::shared_ptr<Timer> mountCheckTimer_;
  std::string statusText_;

  std::shared_ptr<ui::Label> statusLabel_;
  std::shared_ptr<ui::Button> connectButton_;
  std::shared_ptr<ConnectionEditorField> ipAddressField_, portField_, sendsLocationField_, protocolField_;
};

}  // namespace velmora
