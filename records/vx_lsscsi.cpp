/*
 * Out-of-line parts of the device record: the archived class version as text, and the fillers of
 * the string fields, where only the lone lun setter normalises white space.
 */
#include "records/vx_lsscsi.h"

#include <boost/algorithm/string/trim_all.hpp>

std::string vx_lsscsi::version() const { return std::to_string(class_version_); }

void vx_lsscsi::Set_lun(const std::string& v) {
  lun_ = v;
  // For example, "  2   3 " becomes "2 3".
  boost::algorithm::trim_all(lun_);
}

void vx_lsscsi::set(const std::string& scsi_path, const std::string& device_type,
                    const std::string& vendor, const std::string& model,
                    const std::string& revision, const std::string& device_path,
                    const std::string& sg_device_path, const std::string& lun) {
  scsi_path_ = scsi_path;
  device_type_ = device_type;
  vendor_ = vendor;
  model_ = model;
  revision_ = revision;
  device_path_ = device_path;
  sg_device_path_ = sg_device_path;
  lun_ = lun;
}
