/*
 * Declares the Backup & Restore settings page. It is a SettingsPageV that owns four subviews: the
 * backup location, two option settings typed by the auto-backup interval and auto-delete values,
 * and a backup status view. One Config carries everything the page shows and is applied with
 * `update(Config)`. The base page's own `update` overloads stay visible beside it.
 */
#pragma once

#include "Corvendale/Screens/ImportExport/BackupRestoreV.BackupStatusV.hpp"
#include "Corvendale/Screens/Settings/SettingsPageV.hpp"
#include "Corvendale/Screens/Settings/SettingsV.OptionSettingV.hpp"

#include "Shared/Model/Settings.AutoBackup.hpp"

#include <memory>
#include <optional>

namespace Corvendale {

class BackupRestoreVBackupLocationV;
class BackupRestoreVDelegate;

// The Backup & Restore page: the backup folder, how often backups run, how many are kept, and the
// backup and restore buttons.
class BackupRestoreV : public SettingsPageV {
public:
    // Everything `update` shows at once; an absent location text is allowed.
    struct Config {
        std::optional<Foundation::String> backupLocationText;
        Shared::Settings::AutoBackup::Interval autoBackupInterval;
        Shared::Settings::AutoBackup::AutoDelete autoBackupAutoDelete;
        BackupRestoreVBackupStatusV::Config backupStatusConfig;
    };

    std::shared_ptr<BackupRestoreVDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<BackupRestoreVDelegate>& delegate);
    const std::shared_ptr<BackupRestoreVBackupLocationV>& backupLocationV() const { return m_backupLocationV; }
    const std::shared_ptr<SettingsVOptionSettingV<Shared::Settings::AutoBackup::Interval>>& autoBackupIntervalV() const { return m_autoBackupIntervalV; }
    const std::shared_ptr<SettingsVOptionSettingV<Shared::Settings::AutoBackup::AutoDelete>>& backupAutoDeleteV() const { return m_backupAutoDeleteV; }
    const std::shared_ptr<BackupRestoreVBackupStatusV>& backupStatusV() const { return m_backupStatusV; }

    void update(const Config& config);
    using SettingsPageV::update;

protected:
    friend Foundation::Construct;
    // Takes the delegate at construction as well as through `setDelegate`.
    explicit BackupRestoreV(const std::shared_ptr<BackupRestoreVDelegate>& delegate);
    void initialize() override;

private:
    void setupPage();
    void handOnDelegate();

    // Weak, so the page never keeps its delegate alive; `delegate()` returns null once it is gone.
    std::weak_ptr<BackupRestoreVDelegate> m_delegate;
    std::shared_ptr<BackupRestoreVBackupLocationV> m_backupLocationV;
    std::shared_ptr<SettingsVOptionSettingV<Shared::Settings::AutoBackup::Interval>> m_autoBackupIntervalV;
    std::shared_ptr<SettingsVOptionSettingV<Shared::Settings::AutoBackup::AutoDelete>> m_backupAutoDeleteV;
    std::shared_ptr<BackupRestoreVBackupStatusV> m_backupStatusV;
};

} // namespace Corvendale
