// The encoder of LD. Not built yet: every statement of the group is
// listed as not accepted ("O"), with no bytes.
#include "assembler/encoders.h"

namespace tessera {

int EncodeLoad(SourceAssembler& as, const std::string& word) {
    as.ReportBadOperands(word);
    return 0;
}

}  // namespace tessera
