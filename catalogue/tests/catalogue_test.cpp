// A catalogue refuses a kind registered twice at once: otherwise one of the
// two files would silently lose its entry (a device without its button).
#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue.h"

namespace tessera {
namespace {

enum class SampleKind { First, Second };
using SampleCatalogue = Catalogue<SampleKind, int>;
using NamedCatalogue = Catalogue<std::string, int>;

TEST(CatalogueDeathTest, AKindRegisteredTwiceStopsTheProgram) {
    const SampleCatalogue::Registration first(SampleKind::First, 1);
    const SampleCatalogue::Registration second(SampleKind::Second, 2);
    EXPECT_EQ(SampleCatalogue::Find(SampleKind::Second), 2);
    EXPECT_DEATH(SampleCatalogue::Registration(SampleKind::First, 3), "kind 0 registered twice");
    EXPECT_EQ(SampleCatalogue::Find(SampleKind::First), 1);
}

TEST(CatalogueDeathTest, ANameRegisteredTwiceStopsTheProgram) {
    const NamedCatalogue::Registration first("first", 1);
    EXPECT_DEATH(NamedCatalogue::Registration("first", 3), "kind \"first\" registered twice");
    EXPECT_EQ(NamedCatalogue::Find("first"), 1);
    EXPECT_EQ(NamedCatalogue::Find("second"), 0) << "an empty entry for a kind not registered";
}

}  // namespace
}  // namespace tessera
