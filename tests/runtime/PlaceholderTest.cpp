/*
 * Checks that a conversion error hands back its message unchanged and reports its own class name.
 */
#include <gtest/gtest.h>

#include "runtime/Exception.h"

TEST(ExceptionTest, KeepsItsMessageAndClassName) {
    const EConvertError e("'x' is not a valid integer value");
    EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
    EXPECT_STREQ(e.ClassName(), "EConvertError");
}
