/*
 * Makes marked declarations visible outside the library under hidden default visibility.
 */
#pragma once
#define TRELDB_API __attribute__((visibility("default")))
