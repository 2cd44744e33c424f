#pragma once

// One line per simulation step for following the simulation's pace from outside the program:
// when the step ran and what it left, so that a script can time how long the engine takes to
// reach its limiter or the car a road speed, whatever the display's refresh rate.

#include <string>

namespace zendrov {

struct Shell;

/// "zendrov: step at <ns> ns rpm <rpm> speed <km/h> gear <gear> nitro <reserve> throttle <0|1>
/// brake <0|1> pedals <throttle position> <brake position>\n", the time on the steady clock at
/// the end of the step; throttle and brake are 1 while fully pressed, the positions have two
/// decimals.
std::string stepReport(const Shell& shell);

}  // namespace zendrov
