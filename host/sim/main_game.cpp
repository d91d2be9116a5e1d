// quarn-sim driving the game itself.
#include "game_adapter.h"
#include "runner.h"

int main(int argc, char** argv) {
    const quarn_sim::app_adapter app = quarn_sim::game_app();
    return quarn_sim::sim_main(argc, argv, app);
}
