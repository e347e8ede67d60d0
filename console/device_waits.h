// How long the devices are waited on: plain numbers that the seam to the devices names, and that
// the system's reads and writes below it use too.
#pragma once

namespace console {

// How often a wait on a device looks at the keyboard and the signals (watchWhileWaiting).
inline constexpr int kWatchIntervalMs = 200;

// How long a print command may take: to read the copy (without reading anything new), and
// again to end after the whole copy was handed to it. Then it is stopped.
inline constexpr int kPrintCommandTimeoutMs = 60000;

// How long a printer may accept nothing before a write reports a timeout (DeviceTimeout).
inline constexpr int kPrinterTimeoutMs = 15000;

}  // namespace console
