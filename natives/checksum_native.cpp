// The `checksum` native over checksum_value (natives/checksum.h).
#include "eval/error.h"
#include "natives/arith_natives.h"
#include "natives/checksum.h"

namespace quarn {

// Slots: data /tcp /secure /hash size /method word /key key-value.
void n_checksum(Value* result, Value* args, int count) {
    Value none = make_none();
    auto slot = [&](int i) -> const Value& { return i < count ? args[i] : none; };
    ChecksumArgs a{&slot(0), is_true(slot(1)), is_true(slot(2)),
                   is_true(slot(3)) ? &slot(4) : nullptr,
                   is_true(slot(5)) ? &slot(6) : nullptr,
                   is_true(slot(7)) ? &slot(8) : nullptr};
    ChecksumStatus status = checksum_value(a, result);
    if (status == CHECKSUM_OK) return;
    ChecksumError e = checksum_error(status, a);
    if (e.arg3) set_error_type_list(e.arg3);
    raise_error(e.id, e.arg1, e.arg2);
}

}  // namespace quarn
