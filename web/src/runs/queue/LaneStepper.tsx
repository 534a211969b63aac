// A lane count with "Fewer lanes" and "More lanes" buttons, for this computer or the cloud.
import { Minus, Plus } from "lucide-react";
import { Button } from "../../shell/kit";

export interface LaneStepperProps {
  label: string;
  title: string;
  lanes: number;
  limit: number;
  locked?: boolean;
  onLanes(delta: 1 | -1): void;
}

export function LaneStepper({ label, title, lanes, limit, locked, onLanes }: LaneStepperProps) {
  return (
    <div className="stepper" role="group" aria-label={label} title={title}>
      <Button
        size="sm"
        variant="ghost"
        aria-label="Fewer lanes"
        iconLeft={<Minus size={13} />}
        disabled={locked || lanes <= 1}
        onClick={() => onLanes(-1)}
      />
      <span className="stepper-count">
        {lanes} {lanes === 1 ? "lane" : "lanes"}
      </span>
      <Button
        size="sm"
        variant="ghost"
        aria-label="More lanes"
        iconLeft={<Plus size={13} />}
        disabled={locked || lanes >= limit}
        onClick={() => onLanes(1)}
      />
    </div>
  );
}
