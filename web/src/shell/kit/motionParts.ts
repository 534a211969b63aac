// What the start script's screens take from the motion library once it has loaded (lateMotion.ts).
export { AnimatePresence, motion } from "framer-motion";
