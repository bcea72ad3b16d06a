#pragma once
// The names of NVMe controllers and namespaces in sysfs, such as nvme0 and
// nvme0n1 (or nvme0c0n1 for a path of a shared namespace): the one place
// that reads numbers out of them.

namespace velarion_lsscsi {

// The controller number N of a name that begins "nvme" N: the decimal (at
// most 10 characters) right after "nvme". False when there is none.
bool nvme_controller_number(const char* name, int* number);

// The namespace id of a namespace name: the unsigned decimal (at most 10
// characters) after its last "n", provided no "v" follows that "n". False
// when there is none.
bool nvme_namespace_id(const char* name, unsigned* nsid);

// Whether a controller's directory entry is worth a namespace step: a
// controller number, and an unsigned decimal after the first "n" that
// follows "nvme". Looser than nvme_namespace_id, so that a name such as
// nvme0n1nv reaches the step, which reports the missing id.
bool looks_like_nvme_namespace(const char* name);

}  // namespace velarion_lsscsi
