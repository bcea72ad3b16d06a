// A program of another project, built against the installed common library:
// one call into each installed library, each printed on its own line.

#include <iostream>
#include <string>

#include "base/version.h"
#include "common/process/shell_quote.h"
#include "common/secrets/digests.h"
#include "config/install_root.h"
#include "devices/device_json.h"
#include "logging/vx_logger.h"

int main() {
  VxLogWrapper(VxLogLvl::Info, VxDestination::Stdout()) << "consumer runs" << std::endl;
  const std::string text = "abc";
  vx_lsscsi tape;
  tape.Set_device_path("/dev/st0");
  std::cout << "version " << velarion::version_current_string << '\n'
            << "path " << velarion::install_path("etc/config.file") << '\n'
            << "quoted " << velarion_common::shell_quote("it's") << '\n'
            << "sha256 "
            << vx_utils_common::calculate_hash_data_buffer(reinterpret_cast<const unsigned char*>(text.data()),
                                                           text.size())
            << '\n'
            << "devices " << (velarion_lsscsi::get_json({tape}).find("st0") != std::string::npos) << '\n';
  return 0;
}
