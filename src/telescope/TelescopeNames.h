#pragma once
// Notification names and settings keys shared by the mount protocols, the
// connections and the connection manager.
namespace velmora {

// Posted on the default centre with {"message": text}; the connection manager files
// it in the telescope debug log.
inline constexpr char kTelescopeDebugMessage[] = "TELESCOPE_DEBUG_MESSAGE";
inline constexpr char kReportTelescopeHasStartedMoving[] = "CONNECTIONMANAGER_REPORTTELESCOPEHASSTARTEDMOVING";
inline constexpr char kReportTelescopeHasStoppedMoving[] = "CONNECTIONMANAGER_REPORTTELESCOPEHASSTOPPEDMOVING";
inline constexpr char kReportTelescopeHasConnected[] = "CONNECTIONMANAGER_REPORTTELESCOPEHASCONNECTED";
inline constexpr char kReportTelescopeHasDisconnected[] = "CONNECTIONMANAGER_REPORTTELESCOPEHASDISCONNECTED";

// Bool: the protocols post their debug texts.
inline constexpr char kConnectionManagerDebug[] = "ConnectionManagerDebug";
// Text: "wifiSerial" once a mount answered over the Wi-Fi link, "" after the user
// disconnected; the manager reconnects at start-up by it.
inline constexpr char kDefaultTelescopeConnectionType[] = "defaultTelescopeConnectionType";
inline constexpr char kWifiSerialIpAddress[] = "WifiSerial_ipAddress";
inline constexpr char kWifiSerialPort[] = "WifiSerial_port";
inline constexpr char kWifiConnectionAutoSendsLocation[] = "WifiConnectionAutoSendsLocation";
// Integer: the factory index of the mount protocol.
inline constexpr char kWifiTelescopeProtocol[] = "WifiTelescopeProtocol";

}  // namespace velmora
