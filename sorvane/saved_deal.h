// A deal the listing read back from a file of the folder: its file's name and both records.
#pragma once

#include <string>

#include "deal/deal_record.h"
#include "sorvane/customer.h"

namespace sorvane {

struct SavedDeal {
  std::string fileName;
  CustomerRecord customer;
  deal::DealRecord deal;
};

}  // namespace sorvane
