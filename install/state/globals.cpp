#include "install/state/globals.h"

char src_drive[3] = "";
char src_dir[66] = "";
const char* fileReadMe = "README.TXT";
int ReadERRORCODE = 1;
int WriteERRORCODE = 1;
int UpgradeBefore = 0;
int isOK_readFile = 1;
int isProblem_disk = 0;
int installFailed = 0;
std::string WriteERRORFILE;
std::string lastDiskError;
int diskErrorRetries = 0;
