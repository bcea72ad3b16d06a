#pragma once
// One SCSI or NVMe device of a host's inventory; travels in device payloads
// and is what the device collector produces.

#include <cstdint>
#include <string>

#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

class vx_lsscsi {
 public:
  vx_lsscsi() = default;

  const std::string& scsi_path() const { return scsi_path_; }
  const std::string& device_type() const { return device_type_; }
  const std::string& vendor() const { return vendor_; }
  const std::string& model() const { return model_; }
  const std::string& revision() const { return revision_; }
  const std::string& device_path() const { return device_path_; }
  const std::string& sg_device_path() const { return sg_device_path_; }
  const std::string& lun() const { return lun_; }

  // The class version that the archive carried, as decimal text.
  std::string version() const;

  void Set_scsi_path(const std::string& v) { scsi_path_ = v; }
  void Set_device_type(const std::string& v) { device_type_ = v; }
  void Set_vendor(const std::string& v) { vendor_ = v; }
  void Set_model(const std::string& v) { model_ = v; }
  void Set_revision(const std::string& v) { revision_ = v; }
  void Set_device_path(const std::string& v) { device_path_ = v; }
  void Set_sg_device_path(const std::string& v) { sg_device_path_ = v; }
  // Trims both ends and reduces each inner run of white space to its first character.
  void Set_lun(const std::string& v);

  // Assigns all eight text fields in archive order, without trimming.
  void set(const std::string& scsi_path, const std::string& device_type, const std::string& vendor,
           const std::string& model, const std::string& revision, const std::string& device_path,
           const std::string& sg_device_path, const std::string& lun);

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    ar & scsi_path_;
    ar & device_type_;
    ar & vendor_;
    ar & model_;
    ar & revision_;
    ar & device_path_;
    ar & sg_device_path_;
    ar & lun_;
    class_version_ = version;
  }

 private:
  std::string scsi_path_ = "-";
  std::string device_type_ = "-";
  std::string vendor_ = "-";
  std::string model_ = "-";
  std::string revision_ = "-";
  std::string device_path_ = "-";
  std::string sg_device_path_ = "-";
  std::string lun_ = "-";
  std::uint32_t class_version_ = 0;
};

BOOST_CLASS_VERSION(vx_lsscsi, 0)
