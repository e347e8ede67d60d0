// The customer data file: the two name questions, saving a customer's deal and reading one back.
//
// The file is named by the drive and path typed immediately followed by the file name typed
// (nothing is put between them; a name that is not absolute is taken from the current folder).
// Every failure goes to the recovery of channel 1 and the step goes on, or the program ends.
#pragma once

#include <string>

#include "console/channel.h"
#include "console/screen.h"
#include "deal/deal_record.h"
#include "sorvane/customer.h"

namespace sorvane {

// The name of a data file as typed: the full name is `drivePath` + `fileName`.
struct DataFileName {
  std::string drivePath;
  std::string fileName;

  std::string fullName() const { return drivePath + fileName; }
  // The name typed after "FILE NOT FOUND" or "BAD FILE NAME": one that contains "/" is a whole
  // new name (its drive and path are what stands up to its last "/"); a bare one replaces the
  // file name and keeps the drive and path.
  void takeNewName(const std::string& typed);
};

// "Enter File Name: " in its box on a cleared screen; asked again from a cleared screen until
// the answer is not empty.
std::string askFileName(console::Console& console);
// "Enter Drive & Path for Data File: " in its wider box, likewise; asked right after the name.
std::string askDrivePath(console::Console& console);

// Asks the two names and writes both records to the file, which replaces one of the same name
// only once it is written whole. A missing folder, a name that is a folder or a protected file,
// or a write refused on the way is answered like a bad name, so that the deal typed is not lost.
// After any recovered failure the save starts again whole from a fresh open; the answer typed
// at any recovery message ("DISK FULL. REPLACE AND PRESS ENTER.", ...) names another place for
// the file by the rule of takeNewName, and ENTER alone tries the same name again. ESC on an
// empty answer at either name question or at any recovery message gives the save up
// (console::GaveUp) without touching any file. The records are unchanged.
void saveCustomerData(console::Console& console, console::Channel& channel,
                      const CustomerRecord& customer, const deal::DealRecord& deal);

// Asks the two names and reads the file into the records (which the main menu has just
// cleared), derived amounts included, as they stand in the file. ESC on an empty answer at a
// name question or a recovery message gives the retrieval up (console::GaveUp), the records
// untouched. A file that ends early, holds
// something else where a number belongs, has a line longer than any saved file holds, or is not
// a regular file (a pipe, a device) ends the program with the fatal error report.
void retrieveCustomerData(console::Console& console, console::Channel& channel,
                          CustomerRecord& customer, deal::DealRecord& deal);

}  // namespace sorvane
