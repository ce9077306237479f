// The texts of refused outputs, the same on every system (output_target.h).
#include "platform/output_target.h"

namespace lingban {

ErrorText output_refusal(const OutputTarget& target) {
  switch (target.planted) {
    case Planted::Link:
      return target.planted_path + " 是別的使用者放在大家都能寫入的資料夾裡的連結，為了安全不跟著寫入";
    case Planted::PipeOrDevice:
      return target.planted_path + " 是別的使用者放在大家都能寫入的資料夾裡的管線或裝置，為了安全不寫入";
    case Planted::Nothing:
      break;
  }
  return error_text(target.error);
}

}  // namespace lingban
