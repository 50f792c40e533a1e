#include "kits/drumUtilities.h"
#include "kits/gen1DrumKit.h"

#include <gtest/gtest.h>

TEST(Smoke, FactoryMakesGen1) { EXPECT_NE(drumUtilities::newDrumKit("TD-6"), nullptr); }
