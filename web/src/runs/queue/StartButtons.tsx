// "Start the next one" and "Apply to all n", for this computer or the cloud.
import { Play, Zap } from "lucide-react";
import { Button } from "../../shell/kit";

export interface StartButtonsProps {
  count: number;
  disabled: boolean;
  onStartNext(): void;
  onApplyAll(): void;
}

export function StartButtons({ count, disabled, onStartNext, onApplyAll }: StartButtonsProps) {
  // One group, so a narrow row wraps the pair together rather than leaving one button alone.
  return (
    <span className="start-buttons">
      <Button size="sm" iconLeft={<Play size={13} />} disabled={disabled} onClick={onStartNext}>
        Start the next one
      </Button>
      <Button
        size="sm"
        variant="primary"
        iconLeft={<Zap size={13} />}
        disabled={disabled}
        onClick={onApplyAll}
      >
        Apply to all {count}
      </Button>
    </span>
  );
}
