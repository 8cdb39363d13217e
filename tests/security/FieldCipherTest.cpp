#include "security/FieldCipher.h"

#include <gtest/gtest.h>

TEST(FieldCipher, Placeholder) {}
