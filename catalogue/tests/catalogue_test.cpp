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

// Registered while the program starts, as the programs' own entries are; a
// second registration runs only in the child process of a death test, so
// the catalogues stay as they were made.
const SampleCatalogue::Registration firstSample(SampleKind::First, 1);
const SampleCatalogue::Registration secondSample(SampleKind::Second, 2);
const NamedCatalogue::Registration firstName("first", 1);

TEST(CatalogueDeathTest, AKindRegisteredTwiceStopsTheProgram) {
    EXPECT_EQ(SampleCatalogue::Find(SampleKind::Second), 2);
    EXPECT_DEATH(SampleCatalogue::Registration(SampleKind::First, 3), "kind 0 registered twice");
    EXPECT_EQ(SampleCatalogue::Find(SampleKind::First), 1);
}

TEST(CatalogueDeathTest, ANameRegisteredTwiceStopsTheProgram) {
    EXPECT_DEATH(NamedCatalogue::Registration("first", 3), "kind \"first\" registered twice");
    EXPECT_EQ(NamedCatalogue::Find("first"), 1);
    EXPECT_EQ(NamedCatalogue::Find("second"), 0) << "an empty entry for a kind not registered";
}

}  // namespace
}  // namespace tessera
