// The output devices: the system binding, the device-error recovery, channel 1 and the printer
// questions, each in a header of its own.
#pragma once

#include "console/binding.h"
#include "console/channel.h"
#include "console/errors.h"
#include "console/printer_questions.h"
#include "console/recovery.h"
