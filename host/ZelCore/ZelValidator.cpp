/*
 * Holds the validators' non-template base, which stores the empty-text rule for ZelValidator.
 */
#include "ZelCore/ZelValidator.h"

namespace ZelSystem {

ZelValidatorBase::ZelValidatorBase(QObject* parent, bool allowEmpty) : QValidator(parent), m_allowEmpty(allowEmpty) {}

ZelValidatorBase::~ZelValidatorBase() = default;

} // namespace ZelSystem
