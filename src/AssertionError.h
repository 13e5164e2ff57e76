#pragma once
#include <QString>
#include <boost/current_function.hpp>
#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <stdexcept>

namespace ZelSystem {

// An error the import survives: the importer reports it and goes on.
class NonFatalError : public boost::exception, public std::logic_error {
public:
    explicit NonFatalError(QString const& message);
    ~NonFatalError() noexcept override;
};

// A broken precondition inside the plug-in.
class AssertionError : public NonFatalError {
public:
    explicit AssertionError(QString const& message);
    ~AssertionError() noexcept override;
};

// Throws the AssertionError of a failed check at the given site.
// file is __FILE__; it is reported from the project root without extension.
[[noreturn]] void throwAssertion(char const* function, char const* file, int line);

// The source path as assertion sites report it: "src/Source/CrbeLissage".
std::string assertionSourcePath(char const* file);

} // namespace ZelSystem

// Throws AssertionError when cond is false.
#define ZEL_ASSERT(cond)                                                        \
    do {                                                                        \
        if (!(cond))                                                            \
            ::ZelSystem::throwAssertion(BOOST_CURRENT_FUNCTION, __FILE__, __LINE__); \
    } while (0)

// Throws AssertionError when cond is false, naming the function by the
// signature text given (where the compiler's own text would differ).
#define ZEL_ASSERT_AS(cond, signature)                                      \
    do {                                                                    \
        if (!(cond))                                                        \
            ::ZelSystem::throwAssertion(signature, __FILE__, __LINE__);     \
    } while (0)

// Throws AssertionError unconditionally.
#define ZEL_FAIL() ::ZelSystem::throwAssertion(BOOST_CURRENT_FUNCTION, __FILE__, __LINE__)
