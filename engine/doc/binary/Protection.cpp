/*
 * Maps lock bits in bytes 6 and 7 of the DOP to one protection type. A DOP shorter than 8 bytes,
 * or one outside the table, counts as unprotected.
 */
#include "engine/doc/binary/Protection.h"

#include "engine/word/WordApi.h"

namespace doc {

int protectionTypeOf(const Fib& fib, const Bytes& table)
{
    const std::size_t begin = fib.fc(FcLcb::Dop);
    if (fib.lcb(FcLcb::Dop) < 8 || !fits(table, begin, 8)) {
        return word::wdNoProtection;
    }
    const std::uint8_t locks = table[begin + 7];
    // The checks run in order: the revisions lock wins over the comments lock, which wins over
    // form protection.
    if (locks & 0x40) { // fLockRev
        return word::wdAllowOnlyRevisions;
    }
    if (table[begin + 6] & 0x10) { // fLockAtn
        return word::wdAllowOnlyComments;
    }
    if (locks & 0x02) { // fProtEnabled
        return word::wdAllowOnlyFormFields;
    }
    return word::wdNoProtection;
}

} // namespace doc
