// SETUP units
