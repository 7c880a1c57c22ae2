// The encoders of the instructions without operands and of SLIA. Not built
// yet: every such statement is listed as not accepted ("O"), with no bytes.
#include "assembler/encoders.h"

namespace tessera {

int EncodeImplied(SourceAssembler& as, const std::string& word) {
    as.ReportBadOperands(word);
    return 0;
}

int EncodeSLIA(SourceAssembler& as, const std::string& word) {
    as.ReportBadOperands(word);
    return 0;
}

}  // namespace tessera
