#include "channel/payload_decoding.h"
