// The driver's position records rewritten as NMEA text, so that they go
// through the same assembler and parser as a serial receiver's bytes: one GGA,
// one GSA, four GSV and one RMC sentence, each ending "*hh\r\n".
#pragma once

#include <cstdint>
#include <string>

#include "platform/gpsd_client.hpp"

namespace tovik {

// Appends the sentences for `position` to `out`; time and date are those of
// utc_seconds (the device clock).
void synthesize_nmea(const DriverPosition& position, std::int64_t utc_seconds, std::string& out);

// "$" + body + "*hh\r\n" with the XOR checksum of body.
std::string nmea_with_checksum(std::string_view body);

}  // namespace tovik
