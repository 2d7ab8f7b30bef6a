#pragma once
// The history of the ploxa.db schema as numbered steps. Step n takes a file from version n to
// n + 1; its last statement stores the new version. Runs inside the caller's transaction.
#include <QString>

class TDataManager;

class TSchemaUpgrade
{
public:
    TSchemaUpgrade(TDataManager& db, int languageId);
    void RunStep(int fromVersion);

private:
    void Step0();
    void Step1();
    void Step2();
    void Step3();
    void Step4();
    void Step5();
    void Step6();
    void Step7();
    void Step8();
    void Step9();
    void Step10();
    void Step11();
    void Step12();
    void Step13();
    void Step14();
    void Step15();
    void Step16();
    void Step17();
    void Step18();
    void Step19();
    void Step20();
    void Step21();
    void Step22();
    void Step23();
    void Step24();
    void Step25();
    void Step26();
    void Step27();
    void Step28();
    void Step29();
    void Step30();

    void Exec(const QString& sql);
    void ConfigRow(const QString& name);
    void ConfigInt(const QString& name, int value);
    void ConfigStr(const QString& name, const QString& value);
    void CopyTable(const QString& table); // table -> table_ with CREATE TABLE ... AS SELECT
    void DropTable(const QString& table);
    void RecountChannelCounters(); // U9 with U10 for every channel that has articles
    void RecountUnreadCounters();  // U11 with U12
    void CreateArticleInsertTrigger();
    void CreateArticleUpdateTrigger();
    int LocaleLanguage() const;       // 65, 95 or 14
    QString LocaleUiLanguage() const; // "rus", "ukr" or "eng"

    TDataManager& Db;
    int LanguageId;
};
