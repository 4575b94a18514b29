#pragma once

#include "engine/core/RunState.h"
#include "engine/event/Event.h"
#include "shared/QuestType.h"

// NOTE: the slot engine and scene loading own these enumerations; they must stay scoped enums
// with the default underlying type so this declaration matches them.
enum class CSSymbolType;
enum class LoadSceneName;

// The quest event channel. Game code reports what happened through QuestChanged; the quest
// subsystem subscribes to OnQuestChanged. One channel per run, kept in the run state.
class CSQuestManager {
public:
    class QuestChangeData {
    public:
        QuestChangeData(QuestType type, double amount)
            : Type(type)
            , Amount(amount)
        {
        }
        virtual ~QuestChangeData() = default;

        QuestType Type;
        double Amount;
    };

    class SymbolQuestChangeData : public QuestChangeData {
    public:
        SymbolQuestChangeData(QuestType type, double amount, CSSymbolType symbolType)
            : QuestChangeData(type, amount)
            , SymbolType(symbolType)
        {
        }
        SymbolQuestChangeData(double amount, CSSymbolType symbolType)
            : QuestChangeData(QuestType::Symbol, amount)
            , SymbolType(symbolType)
        {
        }

        CSSymbolType SymbolType;
    };

    // The scene is carried for the listeners' logs; quests compare their own scene instead.
    class SceneDependentQuestChangeData : public QuestChangeData {
    public:
        SceneDependentQuestChangeData(QuestType type, double amount, LoadSceneName sceneName)
            : QuestChangeData(type, amount)
            , SceneName(sceneName)
        {
        }

        LoadSceneName SceneName;
    };

    class SymbolSceneDependentQuestChangeData : public SymbolQuestChangeData {
    public:
        SymbolSceneDependentQuestChangeData(double amount, CSSymbolType symbolType, LoadSceneName sceneName)
            : SymbolQuestChangeData(amount, symbolType)
            , SceneName(sceneName)
        {
        }

        LoadSceneName SceneName;
    };

    static engine::Event<const QuestChangeData&>& OnQuestChanged() { return engine::RunState::Current().Get<Channel>().event; }

    static void QuestChanged(const QuestChangeData& data) { OnQuestChanged().Invoke(data); }

private:
    struct Channel {
        engine::Event<const QuestChangeData&> event;
    };
};
