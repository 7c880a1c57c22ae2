// The shared routines called directly: which operand each selector names, and
// how far each routine group moves PC.
#include "editor/alu.h"
#include "editor/tests/engine_cases.h"

namespace editor_test {
namespace {

struct SelectorCase {
    int sel;
    const char* setup;  // PC is 1000H; the byte after it is 05H
    uint8_t operand;    // the value the selector must fetch
};

// A, B, C, D, E, H, L; (HL); n; (IX+d); (IY+d) with d = 05H.
const SelectorCase selectors[] = {
    {SEL_A, "A=10", 0x10},
    {SEL_B, "B=11", 0x11},
    {SEL_C, "C=12", 0x12},
    {SEL_D, "D=13", 0x13},
    {SEL_E, "E=14", 0x14},
    {SEL_H, "H=15", 0x15},
    {SEL_L, "L=16", 0x16},
    {SEL_HL_INDIRECT, "HL=2000 (2000)=17", 0x17},
    {SEL_IMMEDIATE, "", 0x05},
    {SEL_IX_INDEXED, "IX=3000 IY=4000 (3005)=19 (4005)=1A", 0x19},
    {SEL_IY_INDEXED, "IX=3000 IY=4000 (3005)=19 (4005)=1A", 0x1A},
};

Machine prepared(const SelectorCase& c) {
    Machine m;
    apply_state(m, c.setup, true);
    set_pc(&m.state, 0x1000);
    m.memory[0x1001] = 0x05;
    return m;
}

TEST(AluRoutines, SelectorsFetchTheirOperandAndMovePcByGroup) {
    for (const SelectorCase& c : selectors) {
        SCOPED_TRACE("selector " + std::to_string(c.sel));
        {  // CP leaves A and reports equality through Z
            Machine m = prepared(c);
            m.state.a = c.operand;
            alu_cp8(&m.state, c.sel);
            EXPECT_EQ(m.state.flag_z, 1);
            EXPECT_EQ(get_pc(&m.state), c.sel <= SEL_HL_INDIRECT ? 0x1001 : 0x1002);
        }
        if (c.sel == SEL_IMMEDIATE) continue;  // read only
        {                                      // INC writes back to the same place
            Machine m = prepared(c);
            alu_inc8(&m.state, c.sel);
            Machine fetch = m;
            fetch.state.a = static_cast<uint8_t>(c.operand + 1);
            set_pc(&fetch.state, 0x1000);
            alu_cp8(&fetch.state, c.sel);
            EXPECT_EQ(fetch.state.flag_z, 1) << "INC result not stored at the operand";
            EXPECT_EQ(get_pc(&m.state), c.sel <= SEL_HL_INDIRECT ? 0x1001 : 0x1002);
        }
        {  // rotates and BIT step over d and the fourth byte of DD CB d xx
            Machine m = prepared(c);
            alu_bit(&m.state, c.sel, 1);
            EXPECT_EQ(m.state.flag_z, (c.operand & 1) == 0 ? 1 : 0);
            EXPECT_EQ(get_pc(&m.state), c.sel <= SEL_HL_INDIRECT ? 0x1001 : 0x1003);
            set_pc(&m.state, 0x1000);
            rot_srl(&m.state, c.sel);
            EXPECT_EQ(m.state.flag_c, c.operand & 1);
        }
    }
}

TEST(AluRoutines, OperandAfterFFFFIsReadAt0000) {
    Machine m;
    set_pc(&m.state, 0xFFFF);
    m.memory[0x0000] = 0x22;
    m.state.a = 0x11;
    alu_add8(&m.state, SEL_IMMEDIATE);
    EXPECT_EQ(m.state.a, 0x33);
    EXPECT_EQ(get_pc(&m.state), 0x0001);
}

TEST(AluRoutines, IndexedAddressWrapsBothWays) {
    Machine m;
    set_ix(&m.state, 0xFFF0);
    set_pc(&m.state, 0x1000);
    m.memory[0x1001] = 0x20;
    m.memory[0x0010] = 0x42;
    m.state.a = 0x42;
    alu_cp8(&m.state, SEL_IX_INDEXED);
    EXPECT_EQ(m.state.flag_z, 1) << "IX FFF0H + 20H";
    set_pc(&m.state, 0x1000);
    m.memory[0x1001] = 0x80;
    m.memory[0xFF70] = 0x42;
    alu_cp8(&m.state, SEL_IX_INDEXED);
    EXPECT_EQ(m.state.flag_z, 1) << "IX FFF0H - 80H";
}

TEST(AluRoutines, HalfBorrowRuleOfSubtraction) {
    const struct {
        unsigned a, v;
        bool h;
    } cases[] = {
        {0x02, 0x0F, false}, {0x03, 0x05, true},  {0x00, 0x01, true},
        {0x07, 0x09, true},  {0x08, 0x09, false},  // 8 + 9 > 16
        {0x05, 0x10, false}, {0x0F, 0x0F, false}, {0x00, 0x00, false},
    };
    for (const auto& c : cases) EXPECT_EQ(sub_half_borrow(c.a, c.v), c.h) << std::hex << c.a << " - " << c.v;
}

TEST(AluRoutines, BitTwiceRestoresSAndPv) {
    Machine m;
    m.state.b = 0x01;
    m.state.flag_s = 1;
    m.state.flag_pv = 0;
    m.state.flag_c = 1;
    alu_bit(&m.state, SEL_B, 1);
    alu_bit(&m.state, SEL_B, 1);
    EXPECT_EQ(m.state.flag_s, 1);
    EXPECT_EQ(m.state.flag_pv, 0);
    EXPECT_EQ(m.state.flag_z, 0);
    EXPECT_EQ(m.state.flag_c, 1);
}

}  // namespace
}  // namespace editor_test
