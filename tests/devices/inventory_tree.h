#pragma once
// A host with one device of each kind the collector knows, shared by the
// collector's tests and the end-to-end test of vx_devices.

#include <string>
#include <vector>

#include "tests/devices/fake_host.h"

namespace vx_test {

// Builds the sysfs tree and, when `with_nodes`, the /dev nodes (in memory
// or real, as the host makes them).
void build_inventory(fake_host& host, bool with_nodes);

// The records that collecting that host gives, in collection order, each as
// its eight fields: scsi_path, device_type, vendor, model, revision,
// device_path, sg_device_path, lun; node paths below `dev`.
std::vector<std::vector<std::string>> expected_inventory(const std::string& dev);

}  // namespace vx_test
