#ifndef MILVOR2_BUSNAMES_H
#define MILVOR2_BUSNAMES_H

// Names and message types on the message bus that more than one deliverable
// uses. A receiver registers under its target name; senders name themselves
// with a sender name. Changing a text here breaks every module that still
// uses the old one: these are the wire values, keep them exactly.

namespace BusTarget {
// The main window's event display: every text becomes one event line.
inline constexpr char Standard[] = "standard";
// Notices for every module (and the main window) at once.
inline constexpr char GlobalEvent[] = "GlobalEvent";
// The main window's own receiver.
inline constexpr char MainWindow[] = "Main_Window";
// The camera status bar's receiver of per-camera marker counts.
inline constexpr char CamStatusBar[] = "CamStatusBar";

// Receivers of the plugins.
inline constexpr char SpacelearnModule[] = "SpacelearnModule";
inline constexpr char RigidlearnModule[] = "RigidlearnModule";
inline constexpr char BodyAdministrationModule[] = "BodyAdministrationModule";
inline constexpr char BodyAdjustmentModule[] = "BodyAdjustmentModule";
inline constexpr char CameraSettingsModule[] = "CameraSettingsModule";
inline constexpr char ConfigurationsModule[] = "ConfigurationsModule";
inline constexpr char UpdateModule[] = "UpdateModule";
inline constexpr char ServiceModule[] = "ServiceModule";
inline constexpr char InertialModule[] = "InertialModule";
inline constexpr char HybridBodyCalibration[] = "HybridBodyCalibration";
// The output settings dialog, told when the Hovrik output format changed.
inline constexpr char NetworkDialog[] = "NetworkDialog";
}

namespace BusSender {
// The main program, and most modules for their event texts.
inline constexpr char Milvor2[] = "Milvor2";
// The connection's own reports to the event display.
inline constexpr char Connection[] = "IOManagerUdpTcp";
// The date of the last front-end update, sent to "ConfigurationsModule".
inline constexpr char LastFrontendUpdate[] = "LAST_FRONTEND_UPDATE";
// The 2D camera monitor.
inline constexpr char FlatviewModule[] = "FlatviewModule";
// The 2D camera monitor's display lock during a reflex scan.
inline constexpr char MonitorModeMaster[] = "Milvor2MonitorModeMaster";
// Senders of "ActiveConfigurationChanged".
inline constexpr char ConfigurationModule[] = "ConfigurationModule";
inline constexpr char ControllerSettingsModule[] = "ControllerSettingsModule";
// The update wizard (the name is spelled so on the bus).
inline constexpr char UpdateWizard[] = "MoxUpateModule";
}

namespace BusType {
// An ordinary message: event texts, notices, requests between modules.
inline constexpr int Ordinary = 1;
// To "GlobalEvent": the hardware may have changed (after the search for new
// hardware, with an empty text, or "New Hardware").
inline constexpr int HardwareChanged = 2;
// From the display lock sender to "Main_Window": lock, and unlock again.
inline constexpr int DisplayLocked = 0;
inline constexpr int DisplayUnlocked = 1;
}

namespace BusText {
inline constexpr char ActiveConfigurationChanged[] = "ActiveConfigurationChanged";
inline constexpr char AppReadyToShutdown[] = "AppReadyToShutdown";
inline constexpr char NewHardware[] = "New Hardware";
// Sent back to a module whose dialog another module had opened.
inline constexpr char Reopen[] = "reopen";
// To "NetworkDialog": the line kinds a routing channel may carry changed.
inline constexpr char OutputTypesChanged[] = "OutputTypesChanged";
}

#endif
