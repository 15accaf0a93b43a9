#pragma once
// The base of the telescope links: a page of the modal panel, on which the user sets up
// and starts the link, and the carrier of one mount protocol.
//
// Contents
//   forwarded operations      goto, slews, stops, mount check, site: passed unchanged to
//                             the protocol (nothing without one); slewRate 3 without one
//   capability questions      canControlTelescope ... canReportTelescopeMotion: NO here
//   reports                   the protocol's reports, each posted on the default centre
//   connect / disconnect / autoReconnect / createProtocolIfNeeded   transport hooks
//   sendCommandString / sendCommandData   NO here: nothing can be sent
//   hasConnected / hasDisconnected        the byte link's state (isConnected)
//
// A subclass supplies the transport: it makes the protocol (setting its connection),
// hands received bytes to it, tells the connection manager when the mount is
// confirmed and when the link is lost, and answers the capability questions.
// Main thread only.
#include <memory>
#include <string>

#include "menus/ModalViewContent.h"
#include "platform/foundation/NotificationCenter.h"
#include "telescope/ConnectionProtocol.h"
#include "telescope/TelescopeProtocol.h"

namespace velmora {

class Connection : public ModalViewContent, public ConnectionProtocol {
 public:
  Connection();
  ~Connection() override;
  bool isConnected() const { return isConnected_; }
  TelescopeProtocol* telescopeProtocol() const { return telescopeProtocol_.get(); }
  ConnectionManagerProtocol* connectionManager() const { return connectionManager_; }
  void setConnectionManager(ConnectionManagerProtocol* manager) { connectionManager_ = manager; }

  // Forwarded to the protocol (radians for the goto).
  void gotoRightAscension(float ra, float de, const std::string& objectName, float magnificationPower);
  void isGotoInProgress();
  void requestEquatorialPosition();
  void setSlewRate(int rate);
  int slewRate() const;
  void stopGoto();
  void requestTelescopeStatus();
  void startSlewing(int direction);
  void stopSlewing(int direction);
  void stopSlewingAllDirections();
  void checkIfTelescopeIsAnswering();
  void setLongitudeLatitude(float longitude, float latitude);

  virtual bool canControlTelescope() const { return false; }
  virtual bool telescopeIsConnected() const { return false; }
  virtual bool telescopeIsMoving() const { return false; }
  virtual bool canControlMap() const { return false; }
  virtual bool canStopGoto() const { return false; }
  virtual bool canSetPositionAndTime() const { return false; }
  virtual bool canReportTelescopeMotion() const { return false; }

  void reportTelescopeHasStartedMoving() override;
  void reportTelescopeHasStoppedMoving() override;
  void reportTelescopeEquatorialPosition(float, float, float) override {}
  void reportTelescopeHasConnected() override;
  void reportTelescopeCouldNotConnect() override {}
  void reportTelescopeHasDisconnected() override;

  virtual void connect() {}
  virtual void autoReconnect() {}
  virtual void disconnect() {}
  virtual void createProtocolIfNeeded() {}

  bool sendCommandString(const std::string&) override { return false; }
  bool sendCommandData(const std::vector<std::uint8_t>&) override { return false; }

  virtual void hasConnected() { isConnected_ = true; }
  virtual void telescopeHasConnected() {}
  virtual void hasDisconnected() { isConnected_ = false; }
  virtual void isSendingData() {}
  virtual void hasSentData() {}
  virtual void hadATransmissionError() {}

 protected:
  void logDebugMessage(const std::string& text) const;

  bool shouldDebug_ = true;
  std::unique_ptr<TelescopeProtocol> telescopeProtocol_;

 private:
  bool isConnected_ = false;
  ConnectionManagerProtocol* connectionManager_ = nullptr;
  ObserverToken shouldDebugToken_;
};

}  // namespace velmora
