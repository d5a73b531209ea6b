// ShootingModel: a row of "synthetic/shooting.csv" (ShootingConfig).
//
// Columns, in file order:
//   0 levelId (int): the level number and key
//   1 theme (text): not read by the game
//   2 anchorCount (int): enemy figures picked at random for the level
//   3 popupTime (float): seconds of a pop-up enemy's rise (and again of its sink)
//   4 pathSegmentTime (float): seconds of each curve segment of a path enemy
//   5 flyoverTime (float): seconds of a fly-over enemy's arc
//   6 hitsNeeded (int): hits needed to win
//   7 targetCount (int): enemies shown in the level
//   8 admission (int): coins charged to enter or replay
//   9 reward (int): coins paid for winning
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class ShootingModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static ShootingModel* create();

    const std::string& getTheme() const { return _theme; }
    int getAnchorCount() const { return _anchorCount; }
    float getPopupTime() const { return _popupTime; }
    float getPathSegmentTime() const { return _pathSegmentTime; }
    float getFlyoverTime() const { return _flyoverTime; }
    int getHitsNeeded() const { return _hitsNeeded; }
    int getTargetCount() const { return _targetCount; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<ShootingModel>>& columns();

protected:
    ShootingModel() = default;

private:
    std::string _theme;
    int _anchorCount = 0;
    float _popupTime = 0.0f;
    float _pathSegmentTime = 0.0f;
    float _flyoverTime = 0.0f;
    int _hitsNeeded = 0;
    int _targetCount = 0;
};
