// ROSTERLS units
