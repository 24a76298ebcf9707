#ifndef MILVOR2_SIMCONTROLLERSETTINGS_H
#define MILVOR2_SIMCONTROLLERSETTINGS_H

// The controller's own network and time as the controller settings dialog
// reads and sets them. Plain parameters of the store, with defaults where a
// state has none: "system domainname", "system nameserver" ("none"),
// "system ethernet_ip", "system temperature_cpu" (current, maximum,
// critical), "system time" ("hh mm ss"), "system ntp_server" ("none",
// "error" or a name) and "system ntp_status" ("none", "err \"...\"" or
// "<state> <reachability> <precision> <jitter>"), and "config is_changeable"
// ("yes").
//
// The sets that carry a quoted value store it without its single quotes:
// "system domainname '<d>'", "system domainname_slave <addr> '<d>'" and
// "system ntp_server '<s>'"; an unknown slave's is refused. Every other set
// ("system net dhcp", "system net ip <a> <m> <g>", "system nameserver <a>",
// "system time <h> <m> <s>", the other "_slave" variants) is the store's
// own. A slave's "system hostname_slave|domainname_slave|net_slave <addr>"
// exists once a state line gives it; a test delays or drops their replies
// with the simulator's fault rules.

class ControllerSim;

namespace simarea {
void controllersettings(ControllerSim &sim);
}

#endif
