// A catalogue refuses a kind registered twice at once: otherwise one of the
// two files would silently lose its factory (a device without its button).
#include <gtest/gtest.h>

#include "frame/ui/catalogue.h"

namespace tessera {
namespace {

enum class SampleKind { First, Second };
using SampleCatalogue = Catalogue<SampleKind, int>;

TEST(CatalogueDeathTest, AKindRegisteredTwiceStopsTheProgram) {
    // The test program runs the toolkit, so the death test starts a fresh
    // copy of it rather than forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SampleCatalogue::Registration first(SampleKind::First, 1);
    const SampleCatalogue::Registration second(SampleKind::Second, 2);
    EXPECT_EQ(SampleCatalogue::Find(SampleKind::Second), 2);
    EXPECT_DEATH(SampleCatalogue::Registration(SampleKind::First, 3), "kind 0 registered twice");
    EXPECT_EQ(SampleCatalogue::Find(SampleKind::First), 1);
}

}  // namespace
}  // namespace tessera
