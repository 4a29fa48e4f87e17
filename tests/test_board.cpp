#include "tests/support/fixture.h"
class T : public QObject { Q_OBJECT };
POMURIKA_TEST_MAIN(T)
#include "test_board.moc"
