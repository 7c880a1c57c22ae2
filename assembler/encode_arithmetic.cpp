// The encoder of ADD, ADC, SUB and SBC. Not built yet: every statement of the group is
// listed as not accepted ("O"), with no bytes.
#include "assembler/encoders.h"

namespace tessera {

int EncodeArithmetic(SourceAssembler& as, const std::string& word) {
    as.ReportBadOperands(word);
    return 0;
}

}  // namespace tessera
