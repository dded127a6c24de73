#include "telemetry_plugins/shared/StallEffect.h"

#include <QRandomGenerator>

StallEffect::StallEffect(const kelto::telemetry::EffectClock &clock, RandomSource random)
    : m_clock(&clock), m_random(std::move(random))
{
    if (!m_random)
        m_random = [] { return QRandomGenerator::global()->generate(); };
    m_params.enabled = false;
}

qint64 StallEffect::irregularPhaseLength()
{
    const qint64 timeMin = m_params.timeMin;
    // A maximum below the minimum would make the span negative and the
    // phase length nonsense; such a pair counts as equal.
    const qint64 span = m_params.timeMax > m_params.timeMin ? qint64(m_params.timeMax) - timeMin : 0;
    const quint64 r = m_random();
    return timeMin + static_cast<qint64>((r * static_cast<quint64>(span)) >> 32);
}

float StallEffect::evaluate(const MSFSTelemetryData &data)
{
    const bool warning = data.stallWarning > 0.5;
    const bool stalled = data.incidenceAlpha >= data.stallAlpha;
    m_active = false;
    if (!m_params.enabled || data.simOnGround > 0.5 || !(warning || stalled)) {
        m_nextIrregularToggle = 0;
        m_nextRegularToggle = 0;
        return 0.0f;
    }

    m_active = true;
    if (m_paused) {
        m_savedIrregularToggle = m_nextIrregularToggle;
        m_savedRegularToggle = m_nextRegularToggle;
        m_active = false;
        return 0.0f;
    }

    const qint64 now = m_clock->nowMs();
    // Back from a pause, the toggles stay where they were (1 ms on): after a
    // long pause the next one is due at once.
    if (m_savedIrregularToggle > 0) {
        m_nextIrregularToggle = m_savedIrregularToggle + 1;
        m_savedIrregularToggle = 0;
    }
    if (m_savedRegularToggle > 0) {
        m_nextRegularToggle = m_savedRegularToggle + 1;
        m_savedRegularToggle = 0;
    }

    if (stalled) {
        if (now >= m_nextIrregularToggle) {
            m_irregularOn = !m_irregularOn;
            m_nextIrregularToggle = now + irregularPhaseLength();
        }
        return m_irregularOn ? clampLevel(m_params.irregularMotor) : 0.0f;
    }

    // The length comes from the phase that ends: with onTime and offTime
    // apart, the silent phases last onTime and the shaking ones offTime.
    if (now >= m_nextRegularToggle) {
        m_nextRegularToggle = now + (m_regularOn ? m_params.onTime : m_params.offTime);
        m_regularOn = !m_regularOn;
    }
    return m_regularOn ? clampLevel(m_params.regularMotor) : 0.0f;
}

void StallEffect::reset()
{
    m_active = false;
    m_paused = false;
    m_nextIrregularToggle = 0;
    m_irregularOn = false;
    m_nextRegularToggle = 0;
    m_regularOn = true;
    m_savedIrregularToggle = 0;
    m_savedRegularToggle = 0;
}
