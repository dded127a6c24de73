/*
 * Turns each telemetry sample into at most one motor command. updateMotor passes the pause state
 * to the effects, evaluates them, and hands the winner's scaled level to send, which records it so
 * that silence is not repeated. Scene parameters take a separate path: readScene checks the file
 * and applyScene spreads the result over the effects and the ratios. A MotorSceneForm supplies
 * what differs between devices, so the mixer itself knows no hardware.
 */
#include "telemetry_plugins/shared/MSFS2024MotorEffectController.h"

#include "platform/AppPaths.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QtDebug>

#include <cmath>

namespace kelto::telemetry {

namespace {
// The camera state with which the simulator asks every effect to start over.
constexpr double kResetCameraState = 31.0;

// ratio x level on the 0..255 scale, rounded half up; NaN and anything
// outside the scale land on its ends.
int motorValue(float ratio, float level)
{
    // With ratio 1 and level 0.3 this is about 76.5 and gives 77. Both ends are handled before the
    // cast, which would be undefined for NaN or infinity.
    const double scaled = double(ratio) * double(level) * 255.0;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 255.0)
        return 255;
    return static_cast<int>(std::floor(scaled + 0.5));
}

// An effect at or below this level leaves the choice to the next one in priority.
constexpr float kChosenAbove = 0.01f;

// A scene file is a few hundred bytes; a far larger one is no scene.
constexpr qint64 kMaxSceneFileBytes = 256 * 1024;
} // namespace

MotorSceneForm MotorSceneForm::yoke(std::function<void(quint8, quint8)> setMotor)
{
    MotorSceneForm form;
    form.sceneFolder = QStringLiteral("telemetryPlugins");
    form.sceneFile = QStringLiteral("telemetryPlugins/StrovelFFBScene.json");
    form.loadedText = QStringLiteral("成功加载Yoke FFB震动配置文件:");
    form.reloadedText = QStringLiteral("[reloadFFBConfig] 成功重载Yoke FFB震动配置文件:");
    // setMotor must be callable: the controller's send tests just this lambda, which is never
    // empty itself.
    form.send = [setMotor = std::move(setMotor)](quint8 level) { setMotor(level, level); };
    return form;
}

MotorSceneForm MotorSceneForm::stickAndThrottle(std::function<void(quint8)> setStickMotor,
                                                std::function<void(quint8)> setThrottleMotor)
{
    MotorSceneForm form;
    form.sceneFolder = QStringLiteral("config");
    form.sceneFile = QStringLiteral("config/TessikFFBScene.json");
    form.loadedText = QStringLiteral("成功加载FFB震动配置文件:");
    form.reloadedText = QStringLiteral("[reloadFFBConfig] 成功重载Tessik FFB震动配置文件:");
    form.send = [stick = std::move(setStickMotor), throttle = std::move(setThrottleMotor)](quint8 level) {
        stick(level);
        throttle(level);
    };
    return form;
}

} // namespace kelto::telemetry

using kelto::telemetry::FFBScene;

// m_form is declared before the effects and so initialised first, which lets them take the clock
// and random source from it. The crash and stall effects keep a pointer to the clock, so it must
// outlive the controller.
MSFS2024MotorEffectController::MSFS2024MotorEffectController(kelto::telemetry::MotorSceneForm form, QObject *parent)
    : QObject(parent),
      m_form(std::move(form)),
      m_touchdown(*m_form.clock),
      m_stall(*m_form.clock, m_form.random),
      m_crash(*m_form.clock)
{
    resetAll();
    // The defaults have to be applied explicitly, because the crash and stall effects start
    // disabled whereas a default FFBScene enables them.
    if (!loadFFBConfig()) {
        qWarning().noquote() << "未找到/解析" + QFileInfo(m_form.sceneFile).fileName() + "，使用内置默认震动参数";
        applyScene(FFBScene());
    }
}

void MSFS2024MotorEffectController::updateMotor(const MSFSTelemetryData &data)
{
    // The state arrives as a double and is rounded, so 30.5 up to just below 31.5 matches. Level 0
    // is sent again on every sample in this state.
    if (std::floor(data.cameraState + 0.5) == kelto::telemetry::kResetCameraState) {
        resetAll();
        return;
    }
    const bool paused = !kelto::telemetry::isActiveCameraState(data.cameraState);
    // The flags must be set before the evaluate calls, which read them to freeze their timing, and
    // on each sample, since a reset clears them.
    m_crash.setPaused(paused);
    m_touchdown.setPaused(paused);
    m_stall.setPaused(paused);
    m_windBuffet.setPaused(paused);

    // All four run on every sample, so each keeps its timing while another wins.
    const float crash = m_crash.evaluate(data);
    const float touchdown = m_touchdown.evaluate(data);
    const float stall = m_stall.evaluate(data);
    const float windBuffet = m_windBuffet.evaluate(data);

    using kelto::telemetry::kChosenAbove;
    int value;
    // The threshold looks at the level before its ratio is applied. A crash with ratio 0 therefore
    // still wins and silences the lower effects. Wind buffet, being last, needs no threshold.
    if (crash > kChosenAbove)
        value = kelto::telemetry::motorValue(m_crashRatio, crash);
    else if (touchdown > kChosenAbove)
        value = kelto::telemetry::motorValue(m_touchdownRatio, touchdown);
    else if (stall > kChosenAbove)
        value = kelto::telemetry::motorValue(m_stallRatio, stall);
    else
        value = kelto::telemetry::motorValue(m_windBuffetRatio, windBuffet);

    // A level is sent on every sample; silence only once.
    if (value > 0 || m_lastLevelSent != 0)
        send(value);
}

void MSFS2024MotorEffectController::resetAll()
{
    m_crash.reset();
    m_touchdown.reset();
    m_stall.reset();
    m_windBuffet.reset();
    // This also leaves m_lastLevelSent at 0, so silent samples after a reset send nothing more.
    send(0);
}

// The level must already be within 0..255, as motorValue ensures; the cast would wrap 256 to 0. It
// is recorded even when no send function is set.
void MSFS2024MotorEffectController::send(int level)
{
    m_lastLevelSent = level;
    if (m_form.send)
        m_form.send(static_cast<quint8>(level));
}

bool MSFS2024MotorEffectController::loadFFBConfig()
{
    return readScene(QString(), m_form.loadedText);
}

bool MSFS2024MotorEffectController::reloadFFBConfig()
{
    return readScene(QStringLiteral("[reloadFFBConfig] "), m_form.reloadedText);
}

QString MSFS2024MotorEffectController::sceneFilePath() const
{
    return QDir(kelto::platform::applicationDirPath()).filePath(m_form.sceneFile);
}

// Every check returns before applyScene is reached, so a failed read leaves all parameters as they
// were and a scene is never half applied.
bool MSFS2024MotorEffectController::readScene(const QString &logPrefix, const QString &successText)
{
    const QString appDir = kelto::platform::applicationDirPath();
    const QString path = sceneFilePath();
    const QString fileName = QFileInfo(path).fileName();

    QString reason;
    // The folder is dealt with first, so it is prepared even when the scene file turns out to be
    // missing.
    if (!kelto::platform::makeFolderInside(QDir(appDir).filePath(m_form.sceneFolder), appDir, &reason)) {
        qWarning().noquote() << logPrefix + "FFB配置文件夹不可用:" + reason;
        return false;
    }
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << logPrefix + "FFB配置文件不存在:" + path;
        return false;
    }
    QByteArray bytes;
    if (!kelto::platform::readRegularFile(path, kelto::telemetry::kMaxSceneFileBytes, &bytes, &reason)) {
        qWarning().noquote() << logPrefix + "打开" + fileName + "失败:" + reason;
        return false;
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << logPrefix + "JSON解析失败:" + error.errorString();
        return false;
    }
    // A JSON array parses without error, so the root's type needs its own test.
    if (!document.isObject()) {
        qWarning().noquote() << logPrefix + fileName + "根节点必须是对象";
        return false;
    }

    QStringList outOfRange;
    // A time out of range does not fail the read: that value keeps its default, a warning is
    // logged below and the rest of the scene applies.
    applyScene(FFBScene::fromJson(document.object(), &outOfRange));
    for (const QString &time : outOfRange)
        qWarning().noquote() << logPrefix + "FFB配置时间超出范围(0-" + QString::number(FFBScene::kMaxTimeMs)
                                    + " ms)，使用默认值:" + time;
    qInfo().noquote() << successText + path;
    return true;
}

// For a crash pulse already running, a new duration has no effect, since its end was fixed at the
// start; a new motor level shows on the next sample.
void MSFS2024MotorEffectController::applyScene(const FFBScene &scene)
{
    m_windBuffet.setParams(scene.windBuffet);
    m_windBuffetRatio = scene.windBuffet.ratio;
    m_stall.setParams(scene.stall);
    m_stallRatio = scene.stall.ratio;
    m_touchdown.setParams(scene.touchdown);
    m_touchdownRatio = scene.touchdown.ratio;
    m_crash.setParams(scene.crash);
    m_crashRatio = scene.crash.ratio;
}

// The ratios come back inside each effect's params, not from the separate copies updateMotor uses,
// so applyScene must keep setting both.
FFBScene MSFS2024MotorEffectController::scene() const
{
    FFBScene scene;
    scene.windBuffet = m_windBuffet.params();
    scene.stall = m_stall.params();
    scene.touchdown = m_touchdown.params();
    scene.crash = m_crash.params();
    return scene;
}
